/*
 * Turns a canvas into the two embedded forms: PNG bytes through cairo's stream writer, and XPM
 * text lines. EncodeXpm reads the pixels once, collects each distinct colour key in a sorted map,
 * gives each key a code in key order, then writes the header, the colour table and the pixel rows.
 */
#include "kvrPictureEncode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace kvrpic {

namespace {

// Clamps to 0..1 and rounds to the nearest of 256 levels, e.g. 0.5 gives lround(127.5) = 128.
std::uint8_t Byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Cairo's write callback; the closure is EncodePng's vector, and each chunk is appended in the
// order cairo writes it.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& c) {
    std::vector<std::uint8_t> png;
    // Bytes already written before a failure are dropped, so the caller sees only an empty result.
    if (cairo_surface_write_to_png_stream(c.Surface(), Append, &png) != CAIRO_STATUS_SUCCESS) {
        png.clear();
    }
    return png;
}

std::vector<std::string> EncodeXpm(const Canvas& c) {
    std::map<std::uint32_t, int> index;  // 0xRRGGBB, or 0xff000000 for "None"
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba p = c.At(x, y);
            // The "None" key cannot match an opaque colour, whose keys use only the low 24 bits.
            std::uint32_t key = p.a < 0.5 ? 0xff000000u
                                          : (std::uint32_t(Byte(p.r)) << 16) |
                                                (std::uint32_t(Byte(p.g)) << 8) | Byte(p.b);
            pixels.push_back(key);
            index.emplace(key, 0);
        }
    }
    std::string alphabet;
    // '#' through '~' without the backslash gives 91 characters, none of them a quote or
    // backslash.
    for (char ch = '#'; ch <= '~'; ++ch) {
        if (ch != '\\') alphabet += ch;
    }
    // With 91 colours or fewer one character per pixel suffices, e.g. 67 colours gives 1.
    const int cpp = index.size() <= alphabet.size() ? 1 : 2;
    std::vector<std::string> codes;
    int n = 0;
    // The map iterates in ascending key order, so codes follow the colour value and "None" comes
    // last.
    for (auto& [key, i] : index) {
        i = n++;
        std::string code;
        if (cpp == 1) {
            code = alphabet[i];
        } else {
            code = {alphabet[i / alphabet.size()], alphabet[i % alphabet.size()]};
        }
        codes.push_back(code);
    }
    std::vector<std::string> lines;
    lines.push_back(std::to_string(c.Width()) + " " + std::to_string(c.Height()) + " " +
                    std::to_string(index.size()) + " " + std::to_string(cpp));
    for (auto& [key, i] : index) {
        char buf[32];
        if (key == 0xff000000u) {
            std::snprintf(buf, sizeof buf, "c None");
        } else {
            std::snprintf(buf, sizeof buf, "c #%06X", key);
        }
        lines.push_back(codes[i] + " " + buf);
    }
    for (int y = 0; y < c.Height(); ++y) {
        std::string row;
        for (int x = 0; x < c.Width(); ++x) row += codes[index[pixels[size_t(y) * c.Width() + x]]];
        lines.push_back(row);
    }
    return lines;
}

}  // namespace kvrpic
