#include "series/kvrsgpServiceFields.h"

#include <charconv>
#include <cstring>

#include "series/kvrsgpParse.h"

namespace {

// The whole integer from p up to the next space (or the end).
bool WholeInteger(const char* p, const char* end, int64_t& value) {
    const char* stop = static_cast<const char*>(std::memchr(p, ' ', end - p));
    if (!stop) stop = end;
    // from_chars takes the minus sign and digits only: no plus, no space,
    // no locale; it fails on a value outside the range.
    const std::from_chars_result r = std::from_chars(p, stop, value);
    return r.ec == std::errc() && r.ptr == stop;
}

}  // namespace

bool kvrsgpParseServiceFields(const char* line, size_t length, kvrsgpServiceFields& fields) {
    fields = kvrsgpServiceFields{};
    if (!line) return false;
    const char* end = line + strnlen(line, length);
    const char* p = line;
    int position = 1;
    for (int k = 0; k < kvrsgpServiceFields::kCount; ++k) {
        while (position < kvrsgpServiceFields::kPosition[k]) {
            if (!(p = kvrsgpNextField(p, end))) return false;
            ++position;
        }
        if (WholeInteger(p, end, fields.value[k]))
            fields.present |= uint8_t(1u << k);
        else
            fields.value[k] = 0;
    }
    return true;
}

kvrsgpServiceFieldReader::kvrsgpServiceFieldReader(const std::vector<wxString>& paths)
    : m_walk(paths, kvrsgpKIND_REDUDODE) {}

bool kvrsgpServiceFieldReader::At(size_t index, int64_t time, double first, double second,
                                  kvrsgpServiceFields& fields) {
    if (index < m_next) m_lost = true;
    if (m_lost) return false;
    kvrsgpSamplePair pair;
    const char* line = nullptr;
    size_t length = 0;
    while (m_next <= index) {
        if (!m_walk.Next(pair, line, length)) {
            m_lost = true;
            return false;
        }
        ++m_next;
    }
    // A line at the same second is not enough: a row must not take its
    // further fields from another line than its offset and tick.
    const auto same = [](double a, double b) { return a == b || (a != a && b != b); };
    if (pair.time != time || !same(pair.first, first) || !same(pair.second, second)) {
        m_lost = true;
        return false;
    }
    kvrsgpParseServiceFields(line, length, fields);
    return true;
}
