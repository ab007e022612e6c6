// The main window's remembered place: stored as text, and fitted back onto
// the screen at start even when the screen got smaller meanwhile.
// Display-free.
#pragma once

#include <optional>
#include <string>

struct kvrWindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximised = false;
    bool operator==(const kvrWindowGeometry&) const = default;
};

struct kvrScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// "x,y,width,height,maximised" with maximised 0 or 1.
std::string kvrFormatGeometry(const kvrWindowGeometry& g);
// Nothing for text that is not exactly that form or has a size below 1.
std::optional<kvrWindowGeometry> kvrParseGeometry(const std::string& text);

// The geometry made to fit the screen area: no larger than the area (and no
// smaller than minWidth x minHeight where the area allows it), moved inside
// it where it stuck out. The maximised flag is kept.
kvrWindowGeometry kvrFitGeometry(const kvrWindowGeometry& g, const kvrScreenArea& area,
                                 int minWidth, int minHeight);
