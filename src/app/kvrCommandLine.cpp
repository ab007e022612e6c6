/*
 * Turns argv into a kvrCommandLine in one pass from left to right. Plain words become files, flags
 * set fields, options with values go through a table of setter functions, and toolkit options are
 * skipped along with their values. Only the first problem found is kept, and --help or --version
 * anywhere overrides it. After the pass, CheckHeadless checks the options that need a run without
 * a window. A run with a picture or table option then becomes EXPORT or TABLES. The message is
 * filled in only when In asks for a language.
 */
#include "app/kvrCommandLine.h"

#include <cstring>

#include "app/kvrTimeArgument.h"
#include "kvrVersion.h"
#include "series/kvrsgpLoopColumns.h"
#include "ui/kvrTexts.h"

namespace {

// Toolkit options and whether they take a value ("--display :1" or
// "--display=:1").
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
// These are recognised only so the parser can skip them and their values; only --display sets a
// field.
const ToolkitOption kToolkitOptions[] = {
    {"--display", true},
    {"--screen", true},
    {"--class", true},
    {"--name", true},
    {"--gtk-module", true},
    {"--gtk-debug", true},
    {"--gtk-no-debug", true},
    {"--gdk-debug", true},
    {"--gdk-no-debug", true},
    {"--sync", false},
    {"--g-fatal-warnings", false},
};

// The name is the text before the first '='; with no '=', find returns npos and substr keeps the
// whole argument.
const ToolkitOption* FindToolkitOption(const std::string& arg) {
    const std::string name = arg.substr(0, arg.find('='));
    for (const ToolkitOption& o : kToolkitOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// The program's own options that take a value ("--size 800x600" or
// "--size=800x600"). apply returns what is wrong with the value, or nothing.
// headlessOnly: meaningless without an option that ends without a window.
struct ValueOption {
    const char* name;
    bool headlessOnly;
    kvrCommandLineError (*apply)(kvrCommandLine& line, const std::string& value);
};

// Only 1 to 6 digits are accepted, which keeps v at most 999999 before the range check. Signs and
// spaces fail. Example: "0800" with min 101 gives 800.
bool ParseSide(const std::string& text, int min, int& out) {
    if (text.empty() || text.size() > 6) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < min || v > kvrMAX_PICTURE_SIDE) return false;
    out = v;
    return true;
}

// An empty value, as from "--export=", is refused rather than taken as a path.
kvrCommandLineError SetExport(kvrCommandLine& line, const std::string& value) {
    if (value.empty()) return {&kvrTexts::OptionNeedsFileName, {"--export"}};
    line.exportPath = value;
    return {};
}

kvrCommandLineError SetHistogram(kvrCommandLine& line, const std::string& value) {
    if (value.empty()) return {&kvrTexts::OptionNeedsFileName, {"--histogram"}};
    line.histogramPath = value;
    return {};
}

// Splits at the first 'x' or 'X': "800x600" gives 800 wide and 600 high. "100x600" fails the 101
// minimum, and "800x" fails on its empty height.
kvrCommandLineError SetSize(kvrCommandLine& line, const std::string& value) {
    const size_t x = value.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseSide(value.substr(0, x), kvrMIN_PICTURE_WIDTH, w) ||
        !ParseSide(value.substr(x + 1), kvrMIN_PICTURE_HEIGHT, h))
        return {&kvrTexts::BadPictureSize,
                {value,
                 std::to_string(kvrMIN_PICTURE_WIDTH) + "x" + std::to_string(kvrMIN_PICTURE_HEIGHT),
                 std::to_string(kvrMAX_PICTURE_SIDE) + "x" + std::to_string(kvrMAX_PICTURE_SIDE)}};
    // Both sides change only when both parse, so a bad --size leaves the defaults in place.
    line.pictureWidth = w;
    line.pictureHeight = h;
    return {};
}

kvrCommandLineError SetTime(std::optional<int64_t>& out, const char* option,
                            const std::string& value) {
    int64_t t = 0;
    if (!kvrParseIsoTime(value, t)) return {&kvrTexts::BadTime, {value, option}};
    out = t;
    return {};
}

kvrCommandLineError SetFrom(kvrCommandLine& line, const std::string& value) {
    return SetTime(line.from, "--from", value);
}

kvrCommandLineError SetTo(kvrCommandLine& line, const std::string& value) {
    return SetTime(line.to, "--to", value);
}

// A whole number of days from 1 on, at most ten thousand years of them.
kvrCommandLineError SetDays(kvrCommandLine& line, const std::string& value) {
    // At most 7 digits keeps the number below ten million, well within int. "0", signs and spaces
    // all get the same message.
    const kvrCommandLineError wrong{&kvrTexts::DaysNeedsNumber, {}};
    if (value.empty() || value.size() > 7) return wrong;
    int days = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return wrong;
        days = days * 10 + (c - '0');
    }
    if (days < 1) return wrong;
    line.days = days;
    return {};
}

kvrCommandLineError SetCsv(kvrCommandLine& line, const std::string& value) {
    if (value.empty()) return {&kvrTexts::OptionNeedsFile, {"--csv"}};
    line.csvPath = value;
    return {};
}

// Repeatable: each --compare appends, in the order given.
kvrCommandLineError AddCompare(kvrCommandLine& line, const std::string& value) {
    if (value.empty()) return {&kvrTexts::OptionNeedsFile, {"--compare"}};
    line.compare.push_back(value);
    return {};
}

// Two column names, upper graph first.
kvrCommandLineError SetGraphs(kvrCommandLine& line, const std::string& value) {
    const size_t comma = value.find(',');
    const std::string upper = value.substr(0, comma);
    const std::string lower = comma == std::string::npos ? std::string() : value.substr(comma + 1);
    const int a = kvrsgpFindLoopColumn(upper.data(), upper.size());
    const int b = kvrsgpFindLoopColumn(lower.data(), lower.size());
    const int ca = kvrsgpFindColumn(true, upper.data(), upper.size());
    const int cb = kvrsgpFindColumn(true, lower.data(), lower.size());
    // Both names of one kind: offset and frequency are columns of both.
    const bool loopstats = a >= 0 && b >= 0, chrony = ca >= 0 && cb >= 0;
    // A missing comma is refused. Otherwise the pair must fit at least one kind as a whole, so a
    // loopstats-only name paired with a tracking-log-only name is refused.
    if (comma == std::string::npos || (!loopstats && !chrony))
        return {&kvrTexts::BadGraphs, {value}};
    // A kind the pair does not fit gets -1 in both of its slots.
    line.graphs[0] = loopstats ? a : -1;
    line.graphs[1] = loopstats ? b : -1;
    line.chronyGraphs[0] = chrony ? ca : -1;
    line.chronyGraphs[1] = chrony ? cb : -1;
    return {};
}

// Only --size, --from and --to are flagged headlessOnly.
const ValueOption kValueOptions[] = {
    {"--export", false, SetExport}, {"--histogram", false, SetHistogram},
    {"--csv", false, SetCsv},       {"--size", true, SetSize},
    {"--from", true, SetFrom},      {"--to", true, SetTo},
    {"--days", false, SetDays},     {"--graphs", false, SetGraphs},
    {"--compare", false, AddCompare},
};

const ValueOption* FindValueOption(const std::string& arg) {
    const std::string name = arg.substr(0, arg.find('='));
    for (const ValueOption& o : kValueOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// The first option given that only a headless option gives a meaning, and
// what a headless run needs besides; empty when all is well.
kvrCommandLineError CheckHeadless(const kvrCommandLine& line, const std::string& headlessOnly) {
    // In a windowed run, the first headless-only option picks the message. Since only --utc is
    // also flagged, the last case is --utc.
    if (!line.Headless()) {
        if (headlessOnly == "--from" || headlessOnly == "--to")
            return {&kvrTexts::OptionNeedsHeadlessRun, {headlessOnly}};
        if (headlessOnly == "--size") return {&kvrTexts::OptionNeedsPicture, {headlessOnly}};
        if (!headlessOnly.empty()) return {&kvrTexts::OptionNeedsExport, {headlessOnly}};
        return {};
    }
    // The message names the first headless option present, checked in this order: --export,
    // --histogram, --stats, --adev, otherwise --csv.
    if (line.files.empty())
        return {&kvrTexts::NeedsFileToRead,
                {!line.exportPath.empty()      ? "--export"
                 : !line.histogramPath.empty() ? "--histogram"
                 : line.stats                  ? "--stats"
                 : line.adev                   ? "--adev"
                                               : "--csv"}};
    // Equal times fail too; the window must not be empty.
    if (line.from && line.to && *line.from >= *line.to) return {&kvrTexts::FromBeforeTo, {}};
    return {};
}

kvrCommandLine Bad(const kvrCommandLineError& error) {
    kvrCommandLine result;
    result.action = kvrCommandLine::BAD;
    // Keeps the catalogue error for any language, and also has it ready in English (language 0).
    result.problem = error;
    result.error = error.In(0);
    return result;
}

}  // namespace

kvrCommandLine kvrParseCommandLine(int argc, const char* const* argv) {
    kvrCommandLine result;
    kvrCommandLineError error;  // the first one; --help or --version anywhere wins over it
    std::string headlessOnly;   // the first option that needs a headless one
    bool optionsEnded = false;
    // argv[0] is skipped. A null entry reads as an empty string and so becomes a file.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (optionsEnded || arg.empty() || arg == "-" || arg[0] != '-') {
            result.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            // Only the first of --help and --version counts, because the action changes only while
            // it is still RUN.
            if (result.action == kvrCommandLine::RUN) result.action = kvrCommandLine::HELP;
        } else if (arg == "-V" || arg == "--version") {
            if (result.action == kvrCommandLine::RUN) result.action = kvrCommandLine::VERSION;
        } else if (const ValueOption* o = FindValueOption(arg)) {
            const size_t eq = arg.find('=');
            std::string value;
            // An inline value is used even when empty. Otherwise the next argument is the value
            // whatever it looks like: "--export --stats" writes to a file named "--stats".
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                value = argv[++i] ? argv[i] : "";
            } else {
                // A value option at the very end is not counted as headless-only.
                if (error.empty()) error = {&kvrTexts::OptionNeedsValue, {arg}};
                continue;
            }
            // The setter runs even after an earlier error, but only the first error is kept.
            const kvrCommandLineError wrong = o->apply(result, value);
            if (error.empty()) error = wrong;
            if (o->headlessOnly && headlessOnly.empty()) headlessOnly = o->name;
        } else if (arg == "--stats") {
            result.stats = true;
        } else if (arg == "--adev") {
            result.adev = true;
        } else if (arg == "--clip") {
            result.clip = true;
        } else if (arg == "--utc") {
            result.utc = true;
            // --utc is a flag, yet a windowed run with it fails in CheckHeadless.
            if (headlessOnly.empty()) headlessOnly = arg;
        } else if (const ToolkitOption* o = FindToolkitOption(arg)) {
            if (std::string(o->name) == "--display") result.displayGiven = true;
            const bool inlineValue = arg.find('=') != std::string::npos;
            // "--sync=1" is an error. A value option without '=' swallows the next argument, or
            // reports a missing value when it comes last.
            if (!o->takesValue && inlineValue) {
                if (error.empty()) error = {&kvrTexts::OptionTakesNoValue, {o->name}};
            } else if (o->takesValue && !inlineValue) {
                if (i + 1 < argc)
                    ++i;
                else if (error.empty())
                    error = {&kvrTexts::OptionNeedsValue, {arg}};
            }
        } else if (error.empty()) {
            error = {&kvrTexts::UnknownOption, {arg}};
        }
    }
    // CheckHeadless runs only when parsing found nothing, so the first error stays the one
    // reported.
    if (error.empty()) error = CheckHeadless(result, headlessOnly);
    if (result.action == kvrCommandLine::RUN && !error.empty()) return Bad(error);
    // With HELP or VERSION, any error is dropped and no files are passed on.
    if (result.action != kvrCommandLine::RUN) {
        result.files.clear();
        return result;
    }
    // A picture decides EXPORT even when tables are asked for as well; kvrIsTableRun also covers
    // that case.
    if (result.Headless())
        result.action = result.WantsPicture() ? kvrCommandLine::EXPORT : kvrCommandLine::TABLES;
    return result;
}

std::string kvrCommandLineError::In(int languageIndex) const {
    // A null text gives an empty string; otherwise args fill %1, %2 ... in the chosen language's
    // text.
    return text ? kvrFillText(kvrTextUtf8(*text, languageIndex), args) : std::string();
}

std::string kvrUsageText(int languageIndex) {
    return kvrTextUtf8(kvrTexts::UsageText, languageIndex);
}

std::string kvrVersionText() {
    return std::string("timestats-viewer ") + KVR_VERSION + "\n";
}

int kvrCommandLineExitCode(kvrCommandLine::Action action) {
    switch (action) {
        case kvrCommandLine::HELP:
        case kvrCommandLine::VERSION:
            return 0;
        case kvrCommandLine::BAD:
            return 2;
        case kvrCommandLine::RUN:
        case kvrCommandLine::EXPORT:
        case kvrCommandLine::TABLES:
            break;
    }
    // RUN, EXPORT and TABLES do not end the program here.
    return -1;
}
