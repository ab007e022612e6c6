// Files dropped on a notebook page open there, as the page's open button
// would open them (an unrecognised file is asked about first).
#pragma once

#include <wx/dnd.h>

class kvrsgpTwoGraphsControl;

class kvrPageDropTarget : public wxFileDropTarget {
public:
    explicit kvrPageDropTarget(kvrsgpTwoGraphsControl* page) : m_page(page) {}
    // Only the first of several files opens: a page shows one file.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    kvrsgpTwoGraphsControl* m_page;  // owns this target through SetDropTarget
};
