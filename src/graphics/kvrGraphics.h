// Compiled-in pictures, looked up by their resource names
// (for example "../../kvrlib/graphics/16/up.png"). An unknown name gives an
// empty (invalid) picture. No picture file is read at run time; the pictures
// are drawn by the build's own generator (generator/kvrPictureGenerator.cpp).
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/string.h>

#include <vector>

// The faint 204 x 55 logo drawn behind each graph.
inline constexpr const char* kvrWatermarkResourceName =
    "../../kvrlib/graphics/kelvaro_watermark.xpm";

wxImage GetGraphicsImage(const wxString& name);
wxBitmap GetGraphicsBitmap(const wxString& name);
wxIcon GetGraphicsIcon(const wxString& name);

// Every name the lookup knows, for tests and tools.
std::vector<wxString> GetGraphicsResourceNames();
