#include "app/kvrOutputGuard.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "panel/kvrsgpOutputFile.h"
#include "ui/kvrTexts.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

int kvrCheckOutputs(const kvrCommandLine& line, int languageIndex, std::FILE* err) {
    auto say = [&](const std::string& subject, const kvrTextPair& message) {
        const std::string text = kvrTextUtf8(message, languageIndex);
        if (subject.empty())
            std::fprintf(err, "timestats-viewer: %s\n", text.c_str());
        else
            std::fprintf(err, "timestats-viewer: %s: %s\n", subject.c_str(), text.c_str());
        return 2;
    };
    std::vector<std::string> outputs;
    if (!line.csvPath.empty()) outputs.push_back(line.csvPath);
    if (!line.exportPath.empty()) outputs.push_back(line.exportPath);
    if (outputs.size() == 2 && SameFile(outputs[0], outputs[1]))
        return say(outputs[0], kvrTexts::OutputsNameSameFile);
    for (const std::string& target : outputs) {
        if (target == "-") continue;
        switch (kvrsgpFindOutputClash(target, line.files)) {
            case OUTPUT_CLASH_INPUT:
                return say(target, kvrTexts::OutputIsInput);
            case OUTPUT_CLASH_STATISTICS:
                return say(target, kvrTexts::OutputIsStatisticsFileHeadless);
            default:
                break;
        }
    }
    return 0;
}
