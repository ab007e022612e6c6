// Size and name rules of the picture export, apart from the dialogs that ask
// for them.
#pragma once

#include <wx/string.h>

// Below this the two graphs with their margins and labels cannot be drawn.
constexpr int kvrsgpMinPictureWidth = 101;
constexpr int kvrsgpMinPictureHeight = 71;

inline bool kvrsgpPictureSizeAllowed(int width, int height) {
    return width >= kvrsgpMinPictureWidth && height >= kvrsgpMinPictureHeight;
}

// The proposed picture name: the shown file's full path with ".png" appended,
// so the picture lands next to its data.
inline wxString kvrsgpDefaultPictureName(const wxString& fileName) {
    return fileName + ".png";
}
