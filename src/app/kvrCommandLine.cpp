#include "app/kvrCommandLine.h"

#include <cstring>

#include "kvrVersion.h"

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

kvrCommandLine Bad(std::string error) {
    kvrCommandLine result;
    result.action = kvrCommandLine::BAD;
    result.error = std::move(error);
    return result;
}

}  // namespace

kvrCommandLine kvrParseCommandLine(int argc, const char* const* argv) {
    kvrCommandLine result;
    std::string error;  // the first one; --help or --version anywhere wins over it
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
        } else if (const ToolkitOption* o = FindToolkitOption(arg)) {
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
    if (result.action == kvrCommandLine::RUN && !error.empty()) return Bad(error);
    if (result.action != kvrCommandLine::RUN) result.files.clear();
    return result;
}

std::string kvrUsageText(int languageIndex) {
    if (languageIndex == 1)
        return "Aufruf: timestats-viewer [OPTION...] [DATEI...]\n"
               "Zeigt NTP-loopstats-Dateien und das Log von redudode als Graphen.\n"
               "Jede DATEI \xC3\xB6"
               "ffnet sich auf der Seite ihrer Art.\n"
               "\n"
               "  -h, --help           diese Hilfe zeigen und beenden\n"
               "  -V, --version        Name und Version zeigen und beenden\n"
               "  --display=ANZEIGE    die X-Anzeige, auf der das Fenster erscheint\n";
    return "Usage: timestats-viewer [OPTION...] [FILE...]\n"
           "Shows NTP loopstats files and the redudode log as graphs.\n"
           "Each FILE opens on the page of its kind.\n"
           "\n"
           "  -h, --help           show this help and exit\n"
           "  -V, --version        show name and version and exit\n"
           "  --display=DISPLAY    the X display to show the window on\n";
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
            break;
    }
    return -1;
}
