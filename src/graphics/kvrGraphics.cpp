/*
 * Turns the compiled-in picture table into wx pictures: an exact-name linear search finds the
 * entry, an XPM entry is built directly and otherwise its PNG bytes are decoded from memory.
 * Bitmaps and icons are derived from that image and stay invalid when it is.
 */
#include "graphics/kvrGraphics.h"

#include <wx/mstream.h>

#include "graphics/kvrGraphicsData.h"

namespace {

// Returns the first entry whose name matches exactly, or null when none does.
const kvrPictureResource* Find(const wxString& name) {
    for (unsigned i = 0; i < kvrPictureResourceCount; ++i) {
        if (name == kvrPictureResources[i].name) return &kvrPictureResources[i];
    }
    return nullptr;
}

}  // namespace

wxImage GetGraphicsImage(const wxString& name) {
    const kvrPictureResource* r = Find(name);
    if (!r) return wxImage();
    // XPM text takes precedence; the PNG bytes are used only when xpm is null.
    if (r->xpm) return wxImage(r->xpm);
    // The application registers the PNG handler at start; tools and tests that
    // skip that still get their pictures.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(r->png, r->pngSize);
    wxImage image;
    image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    return image;
}

wxBitmap GetGraphicsBitmap(const wxString& name) {
    wxImage image = GetGraphicsImage(name);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxIcon GetGraphicsIcon(const wxString& name) {
    wxIcon icon;
    wxBitmap bitmap = GetGraphicsBitmap(name);
    if (bitmap.IsOk()) icon.CopyFromBitmap(bitmap);
    return icon;
}

std::vector<wxString> GetGraphicsResourceNames() {
    std::vector<wxString> names;
    for (unsigned i = 0; i < kvrPictureResourceCount; ++i)
        names.emplace_back(kvrPictureResources[i].name);
    return names;
}
