// The compiled-in pictures: every resource name used anywhere in the sources
// resolves to a picture of its stated size, and nothing else does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/tree_paths.h"
#include "graphics/kvrGraphics.h"

namespace {

struct Stated {
    const char* name;
    int width;
    int height;
    bool alpha;
};

// Sizes as the program's windows expect them.
const Stated kStated[] = {
    {"../../kvrlib/graphics/kelvaro_icon.xpm", 32, 32, false},
    {"../graphics/kelvaro_icon.xpm", 32, 32, false},
    {"../../graphics/kelvaro_icon.xpm", 32, 32, false},
    {"../graphics/kelvaro_header.xpm", 400, 72, false},
    {kvrWatermarkResourceName, 204, 55, false},
    {"../../kvrlib/graphics/22/open.png", 22, 22, true},
    {"../../kvrlib/graphics/16/up.png", 16, 16, true},
    {"../../kvrlib/graphics/16/down.png", 16, 16, true},
    {"../../kvrlib/graphics/16/leftarrow.png", 16, 16, true},
    {"../../kvrlib/graphics/16/rightarrow.png", 16, 16, true},
    {"../../kvrlib/graphics/16/fit-vertical.png", 16, 16, true},
    {"../../kvrlib/graphics/16/fit-horizontal.png", 16, 16, true},
    {"../../kvrlib/graphics/16/zoom_out.png", 16, 16, true},
    {"../../kvrlib/graphics/16/save.png", 16, 16, true},
    {"../../kvrlib/graphics/16/restore.png", 16, 16, true},
    {"../../kvrlib/graphics/16/fullscreen.png", 16, 16, true},
    {"../../kvrlib/graphics/16/lock.png", 16, 16, true},
    {"../../kvrlib/graphics/16/unlock.png", 16, 16, true},
};

const Stated* FindStated(const std::string& name) {
    for (const auto& s : kStated) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

TEST(GraphicsResources, EveryStatedPictureHasItsSize) {
    for (const auto& s : kStated) {
        SCOPED_TRACE(s.name);
        // Each name is loaded both as an image and as a bitmap, and both must match the stated
        // size. The ASSERT inside the loop ends the whole test at the first name that fails to
        // load.
        wxImage image = GetGraphicsImage(s.name);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), s.width);
        EXPECT_EQ(image.GetHeight(), s.height);
        if (s.alpha) {
            EXPECT_TRUE(image.HasAlpha());
        }
        wxBitmap bitmap = GetGraphicsBitmap(s.name);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetWidth(), s.width);
        EXPECT_EQ(bitmap.GetHeight(), s.height);
    }
    // The lookup's own list of names must be exactly as long as kStated, so any compiled-in
    // picture without an entry here fails the test.
    EXPECT_EQ(GetGraphicsResourceNames().size(), std::size(kStated));
}

// String literals that look like picture resource names: they start with
// "../" and end with ".png" or ".xpm".
std::vector<std::string> PictureLiterals(const std::string& source) {
    std::vector<std::string> found;
    // Each search restarts one character after the previous match, and the candidate runs to the
    // next double quote. For example, the literal "../graphics/kelvaro_icon.xpm" yields that path
    // without its quotes, and its tail ".xpm" keeps it.
    for (size_t pos = source.find("\"../"); pos != std::string::npos;
         pos = source.find("\"../", pos + 1)) {
        const size_t end = source.find('"', pos + 1);
        // A quote that is never closed ends the scan; the remaining text is not examined.
        if (end == std::string::npos) break;
        const std::string name = source.substr(pos + 1, end - pos - 1);
        // Names with whitespace are skipped, and so are names shorter than 8 characters. This
        // keeps substr(size - 4) in range, and "../x.png" is the shortest name that can pass.
        if (name.find_first_of(" \t\n") != std::string::npos || name.size() < 8) continue;
        const std::string tail = name.substr(name.size() - 4);
        if (tail == ".png" || tail == ".xpm") found.push_back(name);
    }
    return found;
}

// A string literal in the sources that looks like a picture resource name
// must be one the lookup knows, so a misspelt name cannot silently give an
// empty button or a missing watermark.
TEST(GraphicsResources, EveryNameUsedInTheSourcesResolves) {
    std::set<std::string> used;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(TSV_SOURCE_DIR) + "/src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& name : PictureLiterals(text.str())) used.insert(name);
    }
    // The set removes duplicates, so a name written in several files counts once toward the
    // minimum of 18.
    EXPECT_GE(used.size(), 18u);  // the 13 tool pictures, icon, header, watermark
    for (const auto& name : used) {
        SCOPED_TRACE(name);
        const Stated* stated = FindStated(name);
        // A listed name is required before its size is checked, so the stated sizes here are also
        // the ones used to judge every name found in the sources.
        ASSERT_NE(stated, nullptr) << "picture name used in the sources but not stated here";
        wxImage image = GetGraphicsImage(name);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), stated->width);
        EXPECT_EQ(image.GetHeight(), stated->height);
    }
}

TEST(GraphicsResources, UnknownOrInexactNamesGiveEmptyPictures) {
    // Each entry is near a listed name but differs from it: empty, a bare file name, a partial
    // path, different case, a trailing space, another size folder, or another relative prefix. All
    // three lookups must return invalid objects, so only whole, exact names match.
    for (const char* name :
         {"", "up.png", "16/up.png", "../../kvrlib/graphics/16/UP.png",
          "../../kvrlib/graphics/16/up.png ", "../../kvrlib/graphics/22/up.png",
          "../../kvrlib/graphics/kelvaro_header.xpm", "../graphics/16/lock.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(GetGraphicsImage(name).IsOk());
        EXPECT_FALSE(GetGraphicsBitmap(name).IsOk());
        EXPECT_FALSE(GetGraphicsIcon(name).IsOk());
    }
}

TEST(GraphicsResources, WindowIconHasThreeColoursAndTransparency) {
    wxImage icon = GetGraphicsImage("../../kvrlib/graphics/kelvaro_icon.xpm");
    ASSERT_TRUE(icon.IsOk());
    // The icon's transparency is expected as a mask, and masked pixels are counted apart from the
    // colours.
    ASSERT_TRUE(icon.HasMask());
    std::set<unsigned long> opaque;
    int transparent = 0;
    for (int y = 0; y < icon.GetHeight(); ++y) {
        for (int x = 0; x < icon.GetWidth(); ++x) {
            if (icon.IsTransparent(x, y)) {
                ++transparent;
                continue;
            }
            opaque.insert((icon.GetRed(x, y) << 16) | (icon.GetGreen(x, y) << 8) |
                          icon.GetBlue(x, y));
        }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_EQ(opaque, (std::set<unsigned long>{0x0000ff, 0xffffff}));
    wxIcon windowIcon = GetGraphicsIcon("../../kvrlib/graphics/kelvaro_icon.xpm");
    ASSERT_TRUE(windowIcon.IsOk());
    EXPECT_EQ(windowIcon.GetWidth(), 32);
}

TEST(GraphicsResources, ToolButtonsAreShapesOnTransparentGround) {
    for (const auto& s : kStated) {
        if (!s.alpha) continue;
        SCOPED_TRACE(s.name);
        wxImage image = GetGraphicsImage(s.name);
        ASSERT_TRUE(image.HasAlpha());
        // Only fully clear (alpha 0) and fully solid (alpha 255) pixels are counted, so partly
        // transparent edge pixels count toward neither limit.
        int clear = 0, solid = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const unsigned char a = image.GetAlpha(x, y);
                clear += a == 0;
                solid += a == 255;
            }
        }
        // For a 16 x 16 button the area is 256, so more than 25 clear and more than 32 solid
        // pixels are needed, after integer division.
        const int area = image.GetWidth() * image.GetHeight();
        EXPECT_GT(clear, area / 10);  // not a filled square
        EXPECT_GT(solid, area / 8);   // not an empty one
    }
}

TEST(GraphicsResources, WatermarkIsOpaqueAndFaint) {
    wxImage mark = GetGraphicsImage(kvrWatermarkResourceName);
    ASSERT_TRUE(mark.IsOk());
    // The watermark must have neither a mask nor alpha, so its faintness has to come from light
    // colours alone.
    EXPECT_FALSE(mark.HasMask());
    EXPECT_FALSE(mark.HasAlpha());
    // The minimum starts at 255 and is taken over every channel of every pixel, so one dark
    // channel anywhere lowers it. An all-white picture stays at 255 and fails the second bound.
    int minLevel = 255;
    for (int y = 0; y < mark.GetHeight(); ++y) {
        for (int x = 0; x < mark.GetWidth(); ++x) {
            minLevel = std::min({minLevel, int(mark.GetRed(x, y)), int(mark.GetGreen(x, y)),
                                 int(mark.GetBlue(x, y))});
        }
    }
    EXPECT_GE(minLevel, 190);  // light enough to sit under curves and grid
    EXPECT_LT(minLevel, 250);  // but something is drawn
}

}  // namespace
