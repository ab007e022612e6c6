// The application object: decides the UI language, registers the picture
// formats and opens the main window.
#pragma once

#include <wx/app.h>

#include <string>
#include <vector>

class divuduruvevivaFrame;

class divuduruvevivaApp : public wxApp {
    wxDECLARE_CLASS(divuduruvevivaApp);
    wxDECLARE_EVENT_TABLE();

public:
    bool OnInit() override;
    int OnExit() override;
    // The statistics files named on the command line, opened in order once
    // the window is shown. The command line is parsed before the toolkit
    // starts (main), so the toolkit's own parser is not used.
    static void SetStartFiles(const std::vector<std::string>& files);
    // --days: of the start files only those of the last N days (0: all).
    static void SetStartDays(int days) { s_startDays = days; }
    // --compare FILEs: further series on the page the start files open on.
    static void SetStartCompare(const std::vector<std::string>& files) { s_startCompare = files; }
    // --graphs: the loopstats columns of the two graphs, -1 where not given,
    // and the tracking log's.
    static void SetStartGraphs(int upper, int lower, int chronyUpper = -1, int chronyLower = -1) {
        s_startGraphs[0] = upper;
        s_startGraphs[1] = lower;
        s_startChronyGraphs[0] = chronyUpper;
        s_startChronyGraphs[1] = chronyLower;
    }

    // --clip: the value axes ignore outliers in this run.
    static void SetStartClip(bool on) { s_startClip = on; }

    // The start-up sequence without showing the window: language from the
    // environment, image handlers, main window. Also used by the tests.
    static divuduruvevivaFrame* StartUp();
    // Its first part, which a picture drawn without the window needs too:
    // language from the environment and the image handlers.
    static void SetUpToolkit();

private:
    static std::vector<std::string> s_startFiles;
    static inline int s_startDays = 0;
    static inline std::vector<std::string> s_startCompare;
    static inline int s_startGraphs[2] = {-1, -1};
    static inline bool s_startClip = false;
    static inline int s_startChronyGraphs[2] = {-1, -1};
};

wxDECLARE_APP(divuduruvevivaApp);
