#include "app/kvrPageDropTarget.h"

#include <vector>

#include "control/kvrsgpTwoGraphsControl.h"

bool kvrPageDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    if (files.empty() || !m_page) return false;
    // Several files open as one span, as when chosen together in the open
    // dialog.
    return m_page->OpenChosenFiles(std::vector<wxString>(files.begin(), files.end()));
}
