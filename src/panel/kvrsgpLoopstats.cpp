#include "panel/kvrsgpLoopstats.h"

#include "series/kvrsgpParse.h"
#include "ui/kvrLanguage.h"

wxIMPLEMENT_ABSTRACT_CLASS(kvrsgpLoopstats, kvrsgpBase);

kvrsgpLoopstats::kvrsgpLoopstats(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name) {
    Create(parent, id, pos, size, style, name);
}

kvrsgpLoopstats::~kvrsgpLoopstats() {
    ReleaseReader();
}

void kvrsgpLoopstats::Init() {
    auto* ppm = new kvrsgpGraphUnit(1.0, "ppm", 3);
    kvrsgpTwoGraphs::Init();
    m_graph2->GetValueScale()->SetUnit(ppm);
    SetTitles();
    m_confFiles.clear();
    m_confFiles.Add("/etc/ntp.conf");
    m_confFiles.Add("/etc/ntp/ntp.conf");
    // NTPsec, Debian's NTP daemon since 12, keeps its configuration here.
    m_confFiles.Add("/etc/ntpsec/ntp.conf");
}

void kvrsgpLoopstats::SetTitles() {
    m_graph->GetValueScale()->m_caption = BilingualString(kvrTexts::TimeOffs);
    m_graph2->GetValueScale()->m_caption = BilingualString(kvrTexts::FreqOffs);
}

wxArrayString kvrsgpLoopstats::GetStatsDirs() {
    return kvrsgpReadStatsDirs(m_confFiles);
}
