/*
 * Keeps the views of one page, newest last, at most kMaxViews; Back drops the current view and
 * returns the one before, never leaving fewer than one.
 */
#include "app/kvrViewHistory.h"

void kvrViewHistory::Reset(const kvrPageView& view) {
    m_views.assign(1, view);
}

void kvrViewHistory::Push(const kvrPageView& view) {
    if (m_views.size() >= kMaxViews) m_views.erase(m_views.begin());
    m_views.push_back(view);
}

std::optional<kvrPageView> kvrViewHistory::Back() {
    if (m_views.size() < 2) return std::nullopt;
    m_views.pop_back();
    return m_views.back();
}

kvrsgpTimeRange kvrZoomInTimeRange(const kvrsgpTimeRange& range) {
    // Zooming out makes span' = 1.2 span; back in, each side loses span/12.
    const int64_t cut = range.span / 12 > 1 ? range.span / 12 : 1;
    if (range.span - 2 * cut < 2) return range;
    return kvrsgpTimeRange(range.start + cut, range.end - cut);
}
