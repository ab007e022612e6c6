/*
 * Checks a headless run's output paths before anything is read or written. It first checks that no
 * two of --csv, --export and --histogram name one file, then that no output names an input or a
 * statistics file. Each failure prints one line to err and returns 2; success returns 0.
 */
#include "app/kvrOutputGuard.h"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "panel/kvrsgpOutputFile.h"
#include "ui/kvrTexts.h"

namespace {

// Equal strings match without touching the disk. Otherwise both paths must exist and share device
// and inode, so a link or another spelling of one path still counts as the same file. A path that
// does not exist yet matches only its exact spelling.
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
    // outputs and options stay parallel: entry k of one belongs to entry k of the other.
    std::vector<std::string> outputs, options;
    const std::pair<const std::string*, const char*> given[] = {
        {&line.csvPath, "--csv"},
        {&line.exportPath, "--export"},
        {&line.histogramPath, "--histogram"}};
    for (const auto& [path, option] : given)
        if (!path->empty()) {
            outputs.push_back(*path);
            options.push_back(option);
        }
    // The pairs keep the order csv, export, histogram, so i is always the earlier option. Only the
    // csv-and-export pair has its own message; any other pair gets both option names filled in by
    // kvrFillText.
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            if (!SameFile(outputs[i], outputs[j])) continue;
            if (options[i] == "--csv" && options[j] == "--export")
                return say(outputs[i], kvrTexts::OutputsNameSameFile);
            std::fprintf(err, "timestats-viewer: %s: %s\n", outputs[i].c_str(),
                         kvrFillText(kvrTextUtf8(kvrTexts::TwoOutputsNameSameFile, languageIndex),
                                     {options[i], options[j]})
                             .c_str());
            return 2;
        }
    // The compared series are read as much as the FILEs.
    std::vector<std::string> inputs = line.files;
    inputs.insert(inputs.end(), line.compare.begin(), line.compare.end());
    for (const std::string& target : outputs) {
        if (target == "-") continue;
        switch (kvrsgpFindOutputClash(target, inputs)) {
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
