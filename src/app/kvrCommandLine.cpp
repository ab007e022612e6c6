#include "app/kvrCommandLine.h"

#include <cstring>

#include "app/kvrTimeArgument.h"
#include "kvrVersion.h"
#include "series/kvrsgpLoopColumns.h"

namespace {

// Toolkit options and whether they take a value ("--display :1" or
// "--display=:1").
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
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
    std::string (*apply)(kvrCommandLine& line, const std::string& value);
};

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

std::string SetExport(kvrCommandLine& line, const std::string& value) {
    if (value.empty()) return "option --export needs a file name";
    line.exportPath = value;
    return {};
}

std::string SetSize(kvrCommandLine& line, const std::string& value) {
    const size_t x = value.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseSide(value.substr(0, x), kvrMIN_PICTURE_WIDTH, w) ||
        !ParseSide(value.substr(x + 1), kvrMIN_PICTURE_HEIGHT, h))
        return "bad picture size " + value + " (WIDTHxHEIGHT, from " +
               std::to_string(kvrMIN_PICTURE_WIDTH) + "x" + std::to_string(kvrMIN_PICTURE_HEIGHT) +
               " to " + std::to_string(kvrMAX_PICTURE_SIDE) + "x" +
               std::to_string(kvrMAX_PICTURE_SIDE) + ")";
    line.pictureWidth = w;
    line.pictureHeight = h;
    return {};
}

std::string SetTime(std::optional<int64_t>& out, const char* option, const std::string& value) {
    int64_t t = 0;
    if (!kvrParseIsoTime(value, t))
        return std::string("bad time ") + value + " for " + option +
               " (YYYY-MM-DD[THH:MM[:SS]][Z|+HH:MM])";
    out = t;
    return {};
}

std::string SetFrom(kvrCommandLine& line, const std::string& value) {
    return SetTime(line.from, "--from", value);
}

std::string SetTo(kvrCommandLine& line, const std::string& value) {
    return SetTime(line.to, "--to", value);
}

// A whole number of days from 1 on, at most ten thousand years of them.
std::string SetDays(kvrCommandLine& line, const std::string& value) {
    const char* wrong = "option --days needs a number of days from 1 on";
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

std::string SetCsv(kvrCommandLine& line, const std::string& value) {
    if (value.empty()) return "option --csv needs a FILE";
    line.csvPath = value;
    return {};
}

// Two column names, upper graph first.
std::string SetGraphs(kvrCommandLine& line, const std::string& value) {
    const size_t comma = value.find(',');
    const std::string upper = value.substr(0, comma);
    const std::string lower = comma == std::string::npos ? std::string() : value.substr(comma + 1);
    const int a = kvrsgpFindLoopColumn(upper.data(), upper.size());
    const int b = kvrsgpFindLoopColumn(lower.data(), lower.size());
    if (comma == std::string::npos || a < 0 || b < 0)
        return "bad --graphs " + value +
               " (UPPER,LOWER, each one of offset, frequency, jitter, wander, poll)";
    line.graphs[0] = a;
    line.graphs[1] = b;
    return {};
}

const ValueOption kValueOptions[] = {
    {"--export", false, SetExport}, {"--csv", false, SetCsv}, {"--size", true, SetSize},
    {"--from", true, SetFrom},      {"--to", true, SetTo},    {"--days", false, SetDays},
    {"--graphs", false, SetGraphs},
};

const ValueOption* FindValueOption(const std::string& arg) {
    const std::string name = arg.substr(0, arg.find('='));
    for (const ValueOption& o : kValueOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// The first option given that only a headless option gives a meaning, and
// what a headless run needs besides; empty when all is well.
std::string CheckHeadless(const kvrCommandLine& line, const std::string& headlessOnly) {
    if (!line.Headless()) {
        if (headlessOnly == "--from" || headlessOnly == "--to")
            return "option " + headlessOnly + " needs --export, --stats or --csv";
        if (!headlessOnly.empty()) return "option " + headlessOnly + " needs --export";
        return {};
    }
    if (line.files.empty())
        return std::string(!line.exportPath.empty() ? "--export"
                           : line.stats             ? "--stats"
                                                    : "--csv") +
               " needs a FILE to read";
    if (line.from && line.to && *line.from >= *line.to) return "--from must be before --to";
    return {};
}

kvrCommandLine Bad(std::string error) {
    kvrCommandLine result;
    result.action = kvrCommandLine::BAD;
    result.error = std::move(error);
    return result;
}

}  // namespace

kvrCommandLine kvrParseCommandLine(int argc, const char* const* argv) {
    kvrCommandLine result;
    std::string error;         // the first one; --help or --version anywhere wins over it
    std::string headlessOnly;  // the first option that needs a headless one
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (optionsEnded || arg.empty() || arg == "-" || arg[0] != '-') {
            result.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            if (result.action == kvrCommandLine::RUN) result.action = kvrCommandLine::HELP;
        } else if (arg == "-V" || arg == "--version") {
            if (result.action == kvrCommandLine::RUN) result.action = kvrCommandLine::VERSION;
        } else if (const ValueOption* o = FindValueOption(arg)) {
            const size_t eq = arg.find('=');
            std::string value;
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                value = argv[++i] ? argv[i] : "";
            } else {
                if (error.empty()) error = "option " + arg + " needs a value";
                continue;
            }
            const std::string wrong = o->apply(result, value);
            if (error.empty()) error = wrong;
            if (o->headlessOnly && headlessOnly.empty()) headlessOnly = o->name;
        } else if (arg == "--stats") {
            result.stats = true;
        } else if (arg == "--utc") {
            result.utc = true;
            if (headlessOnly.empty()) headlessOnly = arg;
        } else if (const ToolkitOption* o = FindToolkitOption(arg)) {
            if (std::string(o->name) == "--display") result.displayGiven = true;
            const bool inlineValue = arg.find('=') != std::string::npos;
            if (!o->takesValue && inlineValue) {
                if (error.empty()) error = "option " + std::string(o->name) + " takes no value";
            } else if (o->takesValue && !inlineValue) {
                if (i + 1 < argc)
                    ++i;
                else if (error.empty())
                    error = "option " + arg + " needs a value";
            }
        } else if (error.empty()) {
            error = "unknown option " + arg;
        }
    }
    if (error.empty()) error = CheckHeadless(result, headlessOnly);
    if (result.action == kvrCommandLine::RUN && !error.empty()) return Bad(error);
    if (result.action != kvrCommandLine::RUN) {
        result.files.clear();
        return result;
    }
    if (result.Headless())
        result.action = result.exportPath.empty() ? kvrCommandLine::TABLES : kvrCommandLine::EXPORT;
    return result;
}

std::string kvrUsageText(int languageIndex) {
    if (languageIndex == 1)
        return "Aufruf: timestats-viewer [OPTION...] [DATEI...]\n"
               "Zeigt NTP-loopstats-Dateien und das Log von redudode als Graphen.\n"
               "Jede DATEI \xC3\xB6"
               "ffnet sich auf der Seite ihrer Art; mehrere DATEIen einer Art\n"
               "und die Dateien eines Verzeichnisses \xC3\xB6"
               "ffnen sich als ein Zeitraum.\n"
               "\n"
               "  -h, --help           diese Hilfe zeigen und beenden\n"
               "  -V, --version        Name und Version zeigen und beenden\n"
               "  --days=N             mehrere DATEIen oder ein Statistikverzeichnis als ein\n"
               "                       Zeitraum: nur die letzten N Tage\n"
               "  --display=ANZEIGE    die X-Anzeige, auf der das Fenster erscheint\n"
               "  --graphs=OBEN,UNTEN  was die Graphen der loopstats-Seite zeigen, je eins\n"
               "                       von offset (Zeitabweichung), frequency\n"
               "                       (Frequenzabweichung), jitter, wander, poll\n"
               "                       (Abfrageintervall); Vorgabe offset,frequency\n"
               "\n"
               "Ohne Fenster und ohne Anzeige (cron, CI):\n"
               "  --export=BILD.png    das Bild von DATEI oder vom Zeitraum mehrerer DATEIen\n"
               "                       einer Art schreiben, wie es \"Bild speichern\"\n"
               "                       schreibt, und beenden\n"
               "  --size=BxH           Bildgr\xC3\xB6\xC3\x9F"
               "e in Pixeln (Vorgabe 1000x600)\n"
               "  --from=ZEIT          gezeigtes Zeitfenster ab ZEIT (ISO 8601:\n"
               "                       2026-12-14T10:00, mit Z oder +01:00 statt Ortszeit)\n"
               "  --to=ZEIT            gezeigtes Zeitfenster bis ZEIT\n"
               "  --utc                Zeitachse in UTC statt Ortszeit\n"
               "Fehlt DISPLAY, startet das Programm daf\xC3\xBC"
               "r einen eigenen Xvfb.\n"
               "  --stats              Statistik der DATEIen (als ein Zeitraum) ausgeben:\n"
               "                       Anzahl, Mittel, Standardabweichung (Teiler n), RMS,\n"
               "                       Min., Max., Perzentile 1/5/50/95/99 nach dem\n"
               "                       n\xC3\xA4"
               "chsten Rang (der Wert an Rang ceil(p/100*n) der\n"
               "                       sortierten Werte) und RMS der Differenzen\n"
               "                       aufeinanderfolgender Werte (Jitter, Wander)\n"
               "  --csv=CSV-DATEI      die Werte der DATEIen als CSV schreiben\n"
               "  --from und --to gelten auch f\xC3\xBCr --stats und --csv.\n"
               "BILD.png oder CSV-DATEI \"-\" ist die Standardausgabe. Eine DATEI, eine\n"
               "loopstats-Datei oder ein redudode-Log wird nie \xC3\xBC"
               "berschrieben (Status 2).\n"
               "Ist eine komprimierte DATEI besch\xC3\xA4"
               "digt, nutzen --export, --stats und\n"
               "--csv ihren lesbaren Teil, nennen sie und enden mit Status 3.\n";

    return "Usage: timestats-viewer [OPTION...] [FILE...]\n"
           "Shows NTP loopstats files and the redudode log as graphs.\n"
           "Each FILE opens on the page of its kind; several FILEs of one kind and\n"
           "the files of a directory open as one span.\n"
           "\n"
           "  -h, --help           show this help and exit\n"
           "  -V, --version        show name and version and exit\n"
           "  --days=N             several FILEs or a statistics directory as one span:\n"
           "                       only its last N days\n"
           "  --display=DISPLAY    the X display to show the window on\n"
           "  --graphs=UPPER,LOWER what the loopstats page's graphs show, each one of\n"
           "                       offset (time offset), frequency (frequency offset),\n"
           "                       jitter, wander, poll (poll interval); default\n"
           "                       offset,frequency\n"
           "\n"
           "Without a window and without a display (cron, CI):\n"
           "  --export=PICTURE.png write the picture of FILE, or of the span of several\n"
           "                       FILEs of one kind, as \"Save Picture\" writes it, and exit\n"
           "  --size=WxH           picture size in pixels (default 1000x600)\n"
           "  --from=TIME          shown time window from TIME (ISO 8601:\n"
           "                       2026-12-14T10:00, with Z or +01:00 instead of local time)\n"
           "  --to=TIME            shown time window up to TIME\n"
           "  --utc                time axis in UTC instead of local time\n"
           "Without DISPLAY the program starts a private Xvfb for this.\n"
           "  --stats              print statistics of the FILEs (as one span): count,\n"
           "                       mean, standard deviation (divisor n), RMS, min, max,\n"
           "                       percentiles 1/5/50/95/99 by nearest rank (the value\n"
           "                       at rank ceil(p/100*n) of the sorted values) and the\n"
           "                       RMS of successive differences (jitter, wander)\n"
           "  --csv=CSVFILE        write the samples of the FILEs as CSV\n"
           "  --from and --to apply to --stats and --csv as well.\n"
           "PICTURE.png or CSVFILE \"-\" is standard output. A FILE, a loopstats file\n"
           "or a redudode log is never overwritten (status 2).\n"
           "When a compressed FILE is damaged, --export, --stats and --csv use what\n"
           "could be read of it, name it and exit with status 3.\n";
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
    return -1;
}
