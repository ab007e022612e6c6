#include "app/kvrOutputGuard.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "panel/kvrsgpOutputFile.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

int kvrCheckOutputs(const kvrCommandLine& line, int languageIndex, std::FILE* err) {
    auto say = [&](const std::string& subject, const char* english, const char* german) {
        const char* text = languageIndex == 1 ? german : english;
        if (subject.empty())
            std::fprintf(err, "timestats-viewer: %s\n", text);
        else
            std::fprintf(err, "timestats-viewer: %s: %s\n", subject.c_str(), text);
        return 2;
    };
    std::vector<std::string> outputs;
    if (!line.csvPath.empty()) outputs.push_back(line.csvPath);
    if (!line.exportPath.empty()) outputs.push_back(line.exportPath);
    if (outputs.size() == 2 && SameFile(outputs[0], outputs[1]))
        return say(outputs[0], "--csv and --export name the same file; nothing written",
                   "--csv und --export nennen dieselbe Datei; nichts geschrieben");
    for (const std::string& target : outputs) {
        if (target == "-") continue;
        switch (kvrsgpFindOutputClash(target, line.files)) {
            case OUTPUT_CLASH_INPUT:
                return say(target, "is one of the files to read; nothing written",
                           "ist eine der zu lesenden Dateien; nichts geschrieben");
            case OUTPUT_CLASH_STATISTICS:
                return say(target,
                           "is a loopstats file or redudode log and is not overwritten; nothing "
                           "written (--csv and --export take the file to write first)",
                           "ist eine loopstats-Datei oder ein redudode-Log und wird nicht "
                           "\xC3\xBC"
                           "berschrieben; nichts geschrieben (--csv und --export nehmen zuerst "
                           "die zu schreibende Datei)");
            default:
                break;
        }
    }
    return 0;
}
