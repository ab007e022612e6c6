// The table of compiled-in pictures written by the build's picture generator.
#pragma once

struct kvrPictureResource {
    const char* name;  // resource name, compared exactly
    int width;
    int height;
    const char* const* xpm;    // XPM text lines, or null
    const unsigned char* png;  // PNG file bytes, or null
    unsigned long pngSize;
};

extern const kvrPictureResource kvrPictureResources[];
extern const unsigned kvrPictureResourceCount;
