// What the layout needs to know about text, so that the layout arithmetic
// runs (and is tested) without a display.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

class kvrsgpTextMetrics {
public:
    virtual ~kvrsgpTextMetrics() = default;
    // Extent of a text in the current font.
    virtual wxSize GetTextExtent(const wxString& text) const = 0;
    // Character height of the current font.
    virtual int GetCharHeight() const = 0;
    // Size of the drawing surface (used when a layout is asked for -1, -1).
    virtual wxSize GetSize() const = 0;
};

// Metrics of a device context's current font and size.
class kvrsgpDCTextMetrics : public kvrsgpTextMetrics {
public:
    explicit kvrsgpDCTextMetrics(const wxDC& dc) : m_dc(dc) {}
    wxSize GetTextExtent(const wxString& text) const override;
    int GetCharHeight() const override;
    wxSize GetSize() const override;

private:
    const wxDC& m_dc;
};

// Fixed-pitch metrics: every character charWidth wide, charHeight high.
class kvrsgpFixedTextMetrics : public kvrsgpTextMetrics {
public:
    kvrsgpFixedTextMetrics(int charWidth, int charHeight, wxSize size = wxSize(0, 0))
        : m_charWidth(charWidth), m_charHeight(charHeight), m_size(size) {}
    wxSize GetTextExtent(const wxString& text) const override {
        return wxSize(m_charWidth * static_cast<int>(text.length()), m_charHeight);
    }
    int GetCharHeight() const override { return m_charHeight; }
    wxSize GetSize() const override { return m_size; }

private:
    int m_charWidth;
    int m_charHeight;
    wxSize m_size;
};
