// Program entry. The program's own options are decided before the toolkit
// starts, so --help and --version answer without a display; everything else
// goes to the toolkit's standard entry, which creates the application object.
#include <wx/app.h>

#include <cstdio>

#include "app/divuduruvevivaApp.h"
#include "app/kvrCommandLine.h"
#include "app/kvrHeadlessExport.h"
#include "app/kvrOutputGuard.h"
#include "app/kvrTableRun.h"
#include "app/kvrToolkitChecks.h"
#include "ui/kvrLanguage.h"

wxIMPLEMENT_APP_NO_MAIN(divuduruvevivaApp);

int main(int argc, char** argv) {
    // Before anything can touch the toolkit: the headless runs start it too.
    kvrReportToolkitChecksOnStderr();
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
            std::fprintf(stderr, "timestats-viewer: %s\n", line.problem.In(languageIndex).c_str());
            std::fputs(kvrUsageText(languageIndex).c_str(), stderr);
            return kvrCommandLineExitCode(line.action);
        case kvrCommandLine::TABLES:
        case kvrCommandLine::EXPORT: {
            if (const int refused = kvrCheckOutputs(line, languageIndex, stderr)) return refused;
            int tables = 0;
            if (kvrIsTableRun(line)) {
                SetLanguage(SystemLanguageCountryCode());
                tables = kvrRunTables(line, stdout, stderr);
                // A damaged file still gives its tables, and its picture.
                if (tables != 0 && tables != kvrEXIT_DAMAGED) return tables;
            }
            if (line.action == kvrCommandLine::TABLES) return tables;
            const int status = kvrRunExport(line, argc, argv, languageIndex);
            return status != 0 ? status : tables;
        }
        case kvrCommandLine::RUN:
            break;
    }
    divuduruvevivaApp::SetStartFiles(line.files);
    divuduruvevivaApp::SetStartDays(line.days);
    divuduruvevivaApp::SetStartCompare(line.compare);
    divuduruvevivaApp::SetStartGraphs(line.graphs[0], line.graphs[1], line.chronyGraphs[0],
                                      line.chronyGraphs[1]);
    divuduruvevivaApp::SetStartClip(line.clip);
    return wxEntry(argc, argv);
}
