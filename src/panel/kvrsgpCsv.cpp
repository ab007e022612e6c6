#include "panel/kvrsgpCsv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graph/kvrsgpCivilDate.h"

namespace {

void AppendNumber(std::string& out, double v) {
    char buf[64];
    // Shortest form that reads back as the same double, never the locale's.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

class TempFile {
public:
    explicit TempFile(const std::string& target) : m_name(target + ".XXXXXX") {
        m_fd = mkostemp(m_name.data(), O_CLOEXEC);
    }
    ~TempFile() {
        if (m_fd >= 0) close(m_fd);
        if (!m_kept) unlink(m_name.c_str());
    }
    int Fd() const { return m_fd; }
    bool Write(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = write(m_fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    bool Finish(const std::string& target) {
        // Readable like any file the user writes (mkstemp makes it private).
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(m_fd, 0666 & ~mask) != 0 || fsync(m_fd) != 0) return false;
        const int fd = m_fd;
        m_fd = -1;
        if (close(fd) != 0) return false;
        if (rename(m_name.c_str(), target.c_str()) != 0) return false;
        m_kept = true;
        return true;
    }

private:
    std::string m_name;
    int m_fd = -1;
    bool m_kept = false;
};

}  // namespace

size_t kvrsgpFormatUtc(int64_t seconds, kvrsgpSubSecond sub, char* out) {
    int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) rest += 86400, --days;
    int64_t y, m, d;
    kvrsgpCivilFromDays(days, y, m, d);
    int n = std::snprintf(out, kvrsgpUTC_TEXT_MAX, "%04lld-%02u-%02uT%02d:%02d:%02d",
                          static_cast<long long>(y), static_cast<unsigned>(m),
                          static_cast<unsigned>(d), static_cast<int>(rest / 3600),
                          static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    size_t length = static_cast<size_t>(n);
    if (sub.digits > 0) {
        char frac[16];
        std::snprintf(frac, sizeof frac, "%09u", static_cast<unsigned>(sub.nanos % 1000000000u));
        const size_t digits = static_cast<size_t>(sub.digits > 9 ? 9 : sub.digits);
        out[length++] = '.';
        std::memcpy(out + length, frac, digits);
        length += digits;
    }
    out[length++] = 'Z';
    out[length] = '\0';
    return length;
}

std::string kvrsgpFormatUtc(int64_t seconds, kvrsgpSubSecond sub) {
    char buf[kvrsgpUTC_TEXT_MAX];
    return std::string(buf, kvrsgpFormatUtc(seconds, sub, buf));
}

std::string kvrsgpCsvHeader(int kind) {
    return kind == kvrsgpKIND_REDUDODE ? "time_utc,offset_ms,tick"
                                       : "time_utc,offset_ms,frequency_ppm";
}

bool kvrsgpWriteCsv(const std::string& nativePath, const kvrsgpCsvRows& rows, std::string& error) {
    TempFile file(nativePath);
    auto fail = [&]() {
        error = std::strerror(errno);
        return false;
    };
    if (file.Fd() < 0) return fail();
    std::string chunk = kvrsgpCsvHeader(rows.kind) + "\n";
    chunk.reserve(1 << 17);
    for (size_t i = rows.begin; i < rows.begin + rows.count; ++i) {
        const int64_t t = rows.times[i];
        if (t < rows.from || t > rows.to) continue;
        char time[kvrsgpUTC_TEXT_MAX];
        chunk.append(
            time,
            kvrsgpFormatUtc(
                t, rows.subSeconds ? rows.subSeconds[i - rows.begin] : kvrsgpSubSecond{}, time));
        chunk += ',';
        AppendNumber(chunk, rows.first[i]);
        chunk += ',';
        AppendNumber(chunk, rows.second[i]);
        chunk += '\n';
        if (chunk.size() >= (1 << 16)) {
            if (!file.Write(chunk)) return fail();
            chunk.clear();
        }
    }
    if (!file.Write(chunk) || !file.Finish(nativePath)) return fail();
    return true;
}
