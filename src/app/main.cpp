// Program entry. The program's own options are decided before the toolkit
// starts, so --help and --version answer without a display; everything else
// goes to the toolkit's standard entry, which creates the application object.
#include <wx/app.h>

#include <cstdio>

#include "app/divuduruvevivaApp.h"
#include "app/kvrCommandLine.h"
#include "app/kvrHeadlessExport.h"
#include "app/kvrTableRun.h"
#include "ui/kvrLanguage.h"

wxIMPLEMENT_APP_NO_MAIN(divuduruvevivaApp);

int main(int argc, char** argv) {
    const kvrCommandLine line = kvrParseCommandLine(argc, argv);
    const int languageIndex = SystemLanguageCountryCode() == 0 ? 1 : 0;
    switch (line.action) {
        case kvrCommandLine::HELP:
            std::fputs(kvrUsageText(languageIndex).c_str(), stdout);
            return kvrCommandLineExitCode(line.action);
        case kvrCommandLine::VERSION:
            std::fputs(kvrVersionText().c_str(), stdout);
            return kvrCommandLineExitCode(line.action);
        case kvrCommandLine::BAD:
            std::fprintf(stderr, "timestats-viewer: %s\n", line.error.c_str());
            std::fputs(kvrUsageText(languageIndex).c_str(), stderr);
            return kvrCommandLineExitCode(line.action);
        case kvrCommandLine::TABLES:
        case kvrCommandLine::EXPORT:
            if (kvrIsTableRun(line)) {
                SetLanguage(SystemLanguageCountryCode());
                if (const int status = kvrRunTables(line, stdout, stderr); status != 0)
                    return status;
            }
            if (line.action == kvrCommandLine::TABLES) return 0;
            return kvrRunExport(line, argc, argv, languageIndex);
        case kvrCommandLine::RUN:
            break;
    }
    divuduruvevivaApp::SetStartFiles(line.files);
    divuduruvevivaApp::SetStartDays(line.days);
    return wxEntry(argc, argv);
}
