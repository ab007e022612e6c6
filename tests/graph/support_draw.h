// Drawing a graph into a memory bitmap for the picture tests.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "graph/kvrsgpGraph.h"

// White bitmap of w x h; the graph laid out for the whole of it and drawn.
// Returns the picture; ok tells whether Draw succeeded.
inline wxImage DrawGraphPicture(kvrsgpGraph& g, int w, int h, bool* ok = nullptr,
                                bool relayout = true) {
    wxBitmap bmp(w, h, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (relayout) g.MarkDirty();
        const bool drawn = g.Draw(dc);
        if (ok) *ok = drawn;
    }
    return bmp.ConvertToImage();
}

inline wxColour Pixel(const wxImage& img, int x, int y) {
    return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}
