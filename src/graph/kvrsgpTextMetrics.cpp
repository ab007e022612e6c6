/*
 * Forwards each text metric query unchanged to the wrapped device context.
 */
#include "graph/kvrsgpTextMetrics.h"

#include <wx/dc.h>

wxSize kvrsgpDCTextMetrics::GetTextExtent(const wxString& text) const {
    return m_dc.GetTextExtent(text);
}

int kvrsgpDCTextMetrics::GetCharHeight() const {
    return m_dc.GetCharHeight();
}

wxSize kvrsgpDCTextMetrics::GetSize() const {
    return m_dc.GetSize();
}
