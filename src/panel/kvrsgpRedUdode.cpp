/*
 * Sets up the two-graph panel for the service log: after the base initialisation, the second
 * graph's value scale gets a plain unit of 1.0, and both value scales get bilingual captions.
 */
#include "panel/kvrsgpRedUdode.h"

#include "ui/kvrLanguage.h"

wxIMPLEMENT_ABSTRACT_CLASS(kvrsgpRedUdode, kvrsgpBase);

kvrsgpRedUdode::kvrsgpRedUdode(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name) {
    Create(parent, id, pos, size, style, name);
}

kvrsgpRedUdode::~kvrsgpRedUdode() {
    ReleaseReader();
}

void kvrsgpRedUdode::Init() {
    auto* tick = new kvrsgpGraphUnit(1.0, wxString(), 0);
    kvrsgpTwoGraphs::Init();
    m_graph2->GetValueScale()->SetUnit(tick);
    SetTitles();
}

void kvrsgpRedUdode::SetTitles() {
    // Also called from Init, so the captions are in place as soon as the panel is set up.
    m_graph->GetValueScale()->m_caption = BilingualString(kvrTexts::TimeOffs);
    m_graph2->GetValueScale()->m_caption = BilingualString(kvrTexts::TickVal);
}
