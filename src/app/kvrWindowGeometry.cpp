/*
 * Writes the window geometry as comma-separated text, reads it back with checks, and fits it onto
 * a screen area.
 */
#include "app/kvrWindowGeometry.h"

#include <algorithm>
#include <cstdio>

std::string kvrFormatGeometry(const kvrWindowGeometry& g) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d", g.x, g.y, g.width, g.height,
                  g.maximised ? 1 : 0);
    return buf;
}

std::optional<kvrWindowGeometry> kvrParseGeometry(const std::string& text) {
    kvrWindowGeometry g;
    int maximised = 0, used = 0;
    // %n tells how far the scan got, so trailing text is refused.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d%n", &g.x, &g.y, &g.width, &g.height, &maximised,
                    &used) != 5 ||
        static_cast<size_t>(used) != text.size())
        return std::nullopt;
    if (g.width < 1 || g.height < 1 || (maximised != 0 && maximised != 1)) return std::nullopt;
    g.maximised = maximised == 1;
    return g;
}

kvrWindowGeometry kvrFitGeometry(const kvrWindowGeometry& g, const kvrScreenArea& area,
                                 int minWidth, int minHeight) {
    kvrWindowGeometry r = g;
    // The minimum is applied first and the area's size last, so a small screen wins over the
    // minimum.
    r.width = std::min(std::max(r.width, minWidth), area.width);
    r.height = std::min(std::max(r.height, minHeight), area.height);
    // Since width is at most the area's width, the upper bound is never below area.x. Example:
    // area 0..1000 and a window at x 900 of width 300 moves to x 700.
    r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
    r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
    return r;
}
