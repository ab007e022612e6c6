// Compiled-in pictures, looked up by their resource names
// (for example "../../kvrlib/graphics/16/up.png"). An unknown name gives an
// empty (invalid) picture. No picture file is read at run time.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/string.h>

wxImage GetGraphicsImage(const wxString& name);
wxBitmap GetGraphicsBitmap(const wxString& name);
wxIcon GetGraphicsIcon(const wxString& name);
