// Time and value scales of a graph: ranges, pixels per unit and grid step.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graph/kvrsgpGraphUnit.h"
#include "graph/kvrsgpRange.h"
#include "graph/kvrsgpTextMetrics.h"
#include "graph/kvrsgpTimeTicks.h"

class kvrsgpGraph;
class wxDC;

// Value grid step for pixelsPerUnit: 1, 2 or 5 times a power of ten spanning
// 10 to under 25 pixels, but at least minStep when minStep > 0.
double kvrsgpChooseValueStep(double pixelsPerUnit, double minStep);

// Snaps a value range outward to whole steps: the top is the next multiple
// strictly above max, the bottom the largest multiple at or below min, except
// that a minimum that is an exact multiple below one step goes one step lower.
// Both bounds are exact multiples k * step, whatever the signs.
kvrsgpValueRange kvrsgpSnapValueRange(double min, double max, double step);

// The time range the axis shows for a graph's sample window: from its first
// to its last sample; when the last is not after the first, from the
// earliest to the latest time in the window; widened to one second on
// either side when that leaves no span at all.
kvrsgpTimeRange kvrsgpCoveringTimeRange(const kvrsgpGraph& graph);

// The grid values k * step inside [min, max], by their indices k (first..last,
// every stride-th one): a bound a rounding error off a multiple counts as on
// it, and the stride (1, 2 or 5 times a power of ten) keeps the lines at most
// maxLines whatever step a locked axis or a raised minimum step left.
struct kvrsgpValueTickIndices {
    int64_t first = 0;
    int64_t last = -1;
    int64_t stride = 1;
};
// False when there is no line to draw or the indices would not be exact.
bool kvrsgpComputeValueTickIndices(double min, double max, double step, int64_t maxLines,
                                   kvrsgpValueTickIndices& out);

// One horizontal value grid line.
struct kvrsgpValueGridLine {
    int y = 0;
    bool zero = false;  // drawn with the zero-line pen
    bool labelled = false;
    double value = 0.0;
    wxString text;  // label without unit (labelled lines)
};

// The value grid of [min, max] at step on plotHeight pixels, and which lines
// are labelled: every labelEvery-th line from zero where that leaves three
// labels, else every line where they fit, else every 2nd, 5th, 10th, ...
// line. A label labelHeight high is centred on its line and is left off a
// line where it would reach below the axis or more than roomAbove pixels
// above the plot; no two labels share a pixel row. labelStep receives the
// value between two labels (what their text must tell apart).
std::vector<kvrsgpValueGridLine> kvrsgpPlanValueGrid(double min, double max, double step,
                                                     double pixelsPerUnit, int plotHeight,
                                                     int labelEvery, int labelHeight, int roomAbove,
                                                     double* labelStep = nullptr);

class kvrsgpGraphScale {
public:
    kvrsgpGraphScale() = default;
    virtual ~kvrsgpGraphScale() = default;
    kvrsgpGraphScale(const kvrsgpGraphScale&) = delete;
    kvrsgpGraphScale& operator=(const kvrsgpGraphScale&) = delete;

    // Pixels per unit and grid step for the graph's current plot size; false
    // when the range cannot be shown. Clears m_dirty on success.
    virtual bool ComputeTicks(const kvrsgpGraph& graph, const kvrsgpTextMetrics& metrics) = 0;
    bool ComputeTicks(const kvrsgpGraph& graph, const wxDC& dc);
    // Data range from the graph's sample window, then the visible range.
    virtual void UpdateRange(kvrsgpGraph& graph) = 0;

    bool m_dirty = true;           // ComputeTicks must run at the next layout
    double m_minStep = 0.001;      // value scale: smallest step, half-width of an empty range
    wxFont m_font;                 // invalid = the toolkit's normal font at drawing time
    double m_pixelsPerUnit = 1.0;  // per second (time) or per base unit (value)
    int m_labelEvery = 2;          // every second grid line carries a label
};

class kvrsgpGraphScaleX : public kvrsgpGraphScale {
public:
    kvrsgpGraphScaleX() = default;

    bool ComputeTicks(const kvrsgpGraph& graph, const kvrsgpTextMetrics& metrics) override;
    using kvrsgpGraphScale::ComputeTicks;
    void UpdateRange(kvrsgpGraph& graph) override;
    // The same with the label width given ("00:00:00" in the current font),
    // used for every kind of label.
    bool ComputeTicksForLabelWidth(int plotWidth, int labelWidth);
    // The same with the widths of the texts measured.
    bool ComputeTicksForLabelWidths(int plotWidth, const kvrsgpTimeLabelWidths& widths);

    kvrsgpTimeStep m_calendarStep;  // where the grid lines lie
    bool m_utc = false;             // grid and labels in UTC rather than local time
    int m_step = 60;                // seconds: the calendar step's usual length
    int m_minSpan = 2;              // narrowest visible range a user range may produce
    std::optional<kvrsgpTimeRange> m_dataRange;
    std::optional<kvrsgpTimeRange> m_visibleRange;
    std::optional<kvrsgpTimeRange> m_userRange;
};

class kvrsgpGraphScaleY : public kvrsgpGraphScale {
public:
    kvrsgpGraphScaleY();

    bool ComputeTicks(const kvrsgpGraph& graph, const kvrsgpTextMetrics& metrics) override;
    using kvrsgpGraphScale::ComputeTicks;
    void UpdateRange(kvrsgpGraph& graph) override;
    // The same for a plot height and zoom state given directly. With a
    // label height, a grid that would carry fewer than three labels is made
    // finer where a finer one carries more.
    bool ComputeTicksFor(int plotHeight, bool zoomed, int labelHeight = 0);
    // Room for labels above the plot (the top margin of a graph).
    static constexpr int kLabelRoomAbove = 10;

    // Takes ownership of unit (not null).
    void SetUnit(kvrsgpGraphUnit* unit);
    kvrsgpGraphUnit& GetUnit() { return *m_unit; }
    const kvrsgpGraphUnit& GetUnit() const { return *m_unit; }

    std::unique_ptr<kvrsgpGraphUnit> m_unit;
    wxString m_caption;
    double m_step = 1.0;
    double m_minSpan = 0.0001;
    std::optional<kvrsgpValueRange> m_dataRange;
    std::optional<kvrsgpValueRange> m_visibleRange;
    std::optional<kvrsgpValueRange> m_userRange;
};
