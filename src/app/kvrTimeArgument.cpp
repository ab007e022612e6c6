/*
 * Turns the ISO 8601 times of --from and --to into seconds since the epoch, and picks the time
 * window from them and the data's own range. The parser walks one position through the text, with
 * Number and Char each consuming a fixed piece or failing. Fields are range-checked after reading;
 * a time with no zone goes through mktime in the local zone, one with Z or an offset is counted
 * from the civil day number.
 */
#include "app/kvrTimeArgument.h"

#include <cctype>
#include <ctime>

#include "graph/kvrsgpCivilDate.h"

namespace {

// Reads exactly `digits` decimal digits at text[pos].
bool Number(const std::string& text, size_t& pos, int digits, int& out) {
    // Fails without moving pos or writing out when fewer digits remain or one is not a digit;
    // "2026-1" thus fails at the month.
    if (pos + static_cast<size_t>(digits) > text.size()) return false;
    int v = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[pos + static_cast<size_t>(i)];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += static_cast<size_t>(digits);
    out = v;
    return true;
}

bool Char(const std::string& text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must lie in 1..12, which the caller checks first.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

bool kvrParseIsoTime(const std::string& text, int64_t& seconds) {
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Number(text, pos, 4, year) || !Char(text, pos, '-') || !Number(text, pos, 2, month) ||
        !Char(text, pos, '-') || !Number(text, pos, 2, day))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == 't' || text[pos] == ' ')) {
        ++pos;
        if (!Number(text, pos, 2, hour) || !Char(text, pos, ':') || !Number(text, pos, 2, minute))
            return false;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!Number(text, pos, 2, second)) return false;
            // The fraction may have any number of digits but at least one, and it is skipped; a
            // fraction after hours and minutes alone is refused by the zone check.
            if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
                const size_t start = ++pos;
                while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
                    ++pos;
                if (pos == start) return false;
            }
        }
        // Checked after reading: "24:00" and a 60th second are refused.
        if (hour > 23 || minute > 59 || second > 59) return false;
    }
    // A date alone leaves every time field 0, which gives its midnight.
    const int64_t secOfDay = hour * 3600 + minute * 60 + second;
    if (pos == text.size()) {
        // Local time, as the graphs' labels show it by default.
        struct tm t = {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        tzset();
        const time_t local = mktime(&t);
        // mktime returns -1 on failure, but -1 is also a real time near the end of 1969 in the
        // local zone, so that day is let through.
        if (local == static_cast<time_t>(-1) && !(year == 1969 && month == 12 && day == 31))
            return false;
        seconds = static_cast<int64_t>(local);
        return true;
    }
    int offset = 0;
    if (text[pos] == 'Z' || text[pos] == 'z') {
        ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!Number(text, pos, 2, oh)) return false;
        if (pos < text.size()) {
            // The colon is optional, so "+01:00" and "+0100" both read; "+01" ends after the
            // hours.
            Char(text, pos, ':');
            if (!Number(text, pos, 2, om)) return false;
        }
        if (oh > 23 || om > 59) return false;
        offset = sign * (oh * 3600 + om * 60);
    } else {
        return false;
    }
    if (pos != text.size()) return false;
    // Example: "T10:15+01:00" gives secOfDay 36900, and the offset 3600 is taken off, which gives
    // 09:15 UTC of that day.
    seconds = kvrsgpDaysFromCivil(year, month, day) * 86400 + secOfDay - offset;
    return true;
}

std::optional<kvrsgpTimeRange> kvrChooseTimeWindow(std::optional<int64_t> from,
                                                   std::optional<int64_t> to,
                                                   const kvrsgpTimeRange& data) {
    const int64_t start = from ? *from : data.start;
    const int64_t end = to ? *to : data.end;
    // A --from at or after the data's end (with no --to) leaves no window.
    if (end <= start) return std::nullopt;
    return kvrsgpTimeRange(start, end);
}
