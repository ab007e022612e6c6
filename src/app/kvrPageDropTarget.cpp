#include "app/kvrPageDropTarget.h"

#include "control/kvrsgpTwoGraphsControl.h"

bool kvrPageDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    if (files.empty() || !m_page) return false;
    return m_page->OpenChosenFile(files[0]);
}
