#include "app/kvrHeadlessExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/divuduruvevivaApp.h"
#include "app/kvrPageViews.h"
#include "app/kvrPrivateDisplay.h"
#include "app/kvrTimeArgument.h"
#include "graph/kvrsgpGraphScale.h"
#include "panel/kvrsgpHistogramData.h"
#include "graph/kvrsgpSeriesLook.h"
#include "panel/kvrsgpLoopstats.h"
#include "panel/kvrsgpOutputFile.h"
#include "panel/kvrsgpRedUdode.h"
#include "series/kvrsgpSpan.h"
#include "ui/kvrTexts.h"

namespace {

// Texts here are UTF-8: they go to the error stream, not through the
// toolkit's ISO-8859-1 texts.
struct Messages {
    int language = 0;
    std::string operator()(const kvrTextPair& text) const { return kvrTextUtf8(text, language); }
};

void Report(const std::string& subject, const std::string& text) {
    if (subject.empty())
        std::fprintf(stderr, "timestats-viewer: %s\n", text.c_str());
    else
        std::fprintf(stderr, "timestats-viewer: %s: %s\n", subject.c_str(), text.c_str());
}

std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// The file can be read: checked before any server or toolkit is started, so
// that a wrong name is reported at once.
bool CheckReadable(const std::string& path, const Messages& t) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        Report(path, errno == ENOENT ? t(kvrTexts::NoSuchFile) : std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Report(path, t(kvrTexts::NotARegularFile));
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Report(path, std::strerror(errno));
        return false;
    }
    close(fd);
    return true;
}

wxString FromCommandLine(const std::string& text) {
    // As for the files the window opens at start: UTF-8, else ISO-8859-1.
    wxString name = wxString::FromUTF8(text.c_str(), text.size());
    if (name.empty() && !text.empty()) name = wxString(text.c_str(), wxConvISO8859_1);
    return name;
}

// The FILE arguments the window would open as a span rather than as one file
// (its OpenFilesAtStart makes the same choice).
bool IsSpan(const kvrCommandLine& line) {
    return line.files.size() > 1 || line.days > 0 || wxDirExists(FromCommandLine(line.files[0]));
}

// The files of a span, as the window sorts the FILE arguments into the span
// of each page; false (reported) unless they are readable files of one kind.
// Checked before any server or toolkit is started, as a single file is.
bool SpanFiles(const kvrCommandLine& line, const Messages& t, std::vector<wxString>& span,
               int& kind) {
    std::vector<wxString> given;
    for (const std::string& arg : line.files) {
        const wxString path = FromCommandLine(arg);
        if (!wxDirExists(path)) {
            if (!CheckReadable(arg, t)) return false;
            if (kvrsgpDetectKind(path) < 0) {
                Report(arg, t(kvrTexts::NeitherLoopstatsNorLog));
                return false;
            }
        }
        given.push_back(path);
    }
    const kvrsgpStartFiles start = kvrsgpSortStartFiles(given, line.days);
    // The window would open loopstats and the service log on two pages, and
    // loopstats and a tracking log as two series; one picture shows one.
    kind = -1;
    for (int k : {kvrsgpKIND_LOOPSTATS, kvrsgpKIND_CHRONY, kvrsgpKIND_REDUDODE}) {
        if (start.byKind[k].empty()) continue;
        if (kind >= 0) {
            const kvrTextPair& which =
                kind == kvrsgpKIND_CHRONY ? kvrTexts::TrackingAndLogsGivenTogether
                : k == kvrsgpKIND_CHRONY  ? kvrTexts::LoopstatsAndTrackingGivenTogether
                                          : kvrTexts::KindsGivenTogether;
            Report("", t(which) + " (" + Utf8(start.byKind[kind].front()) + ", " +
                           Utf8(start.byKind[k].front()) + "); " + t(kvrTexts::ExportDrawsOneKind));
            return false;
        }
        kind = k;
    }
    if (kind < 0) kind = kvrsgpKIND_LOOPSTATS;
    span = start.byKind[kind];
    for (const wxString& path : span)
        if (wxDirExists(path)) {
            Report(Utf8(path), t(kvrTexts::NoStatisticsFilesInDirectory));
            return false;
        }
    if (span.empty()) {
        // Not expected: the newest file of a span always belongs to its days.
        Report("", t(kvrTexts::NoFilesToDraw));
        return false;
    }
    return true;
}

// The statistics panel of the file's kind, loopstats first as in the
// window; null when neither kind takes the file.
kvrsgpTwoGraphs* PanelFor(wxWindow* parent, const wxString& path, const wxSize& size) {
    const long style = wxTAB_TRAVERSAL;
    kvrsgpTwoGraphs* panel = new kvrsgpLoopstats(parent, wxID_ANY, wxDefaultPosition, size, style,
                                                 "Loopstats Statistics");
    if (panel->IsValidFile(path)) return panel;
    panel->Destroy();
    panel =
        new kvrsgpRedUdode(parent, wxID_ANY, wxDefaultPosition, size, style, "RedUdode Statistics");
    if (panel->IsValidFile(path)) return panel;
    panel->Destroy();
    return nullptr;
}

// The panel of a span's kind: the kind is known from the files' first lines.
kvrsgpTwoGraphs* PanelOfKind(wxWindow* parent, int kind, const wxSize& size) {
    const long style = wxTAB_TRAVERSAL;
    if (kind == kvrsgpKIND_REDUDODE)
        return new kvrsgpRedUdode(parent, wxID_ANY, wxDefaultPosition, size, style,
                                  "RedUdode Statistics");
    return new kvrsgpLoopstats(parent, wxID_ANY, wxDefaultPosition, size, style,
                               "Loopstats Statistics");
}

// With the toolkit running: read, show the window asked for, draw, write.
// `span` empty: the one FILE; else the files of the span and their kind.
int ExportWithToolkit(const kvrCommandLine& line, const std::vector<wxString>& span, int kind,
                      const Messages& t) {
    divuduruvevivaApp::SetUpToolkit();
    const std::string& file = line.files.front();
    wxFileName name(FromCommandLine(file));
    name.MakeAbsolute();
    const wxString path = name.GetFullPath();
    const wxSize size(line.pictureWidth, line.pictureHeight);

    // Never shown. The panel draws for its own window on the way, at a size
    // the graphs always fit, as in the window: the picture's layout is its own,
    // and a picture too small for the graphs is then told apart from data
    // that cannot be shown.
    const wxSize windowSize(800, 600);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "timestats-viewer");
    struct FrameGuard {
        wxFrame* f;
        ~FrameGuard() { f->Destroy(); }
    } guard{frame};
    frame->SetClientSize(windowSize);
    kvrsgpTwoGraphs* panel =
        span.empty() ? PanelFor(frame, path, windowSize) : PanelOfKind(frame, kind, windowSize);
    if (!panel) {
        Report(file, t(kvrTexts::NeitherLoopstatsNorLog));
        return 1;
    }
    panel->SetSize(windowSize);
    panel->SetTimeInUtc(line.utc);
    panel->SetIgnoreOutliers(line.clip);
    if (auto* loopstats = dynamic_cast<kvrsgpLoopstats*>(panel))
        for (int graph : {0, 1}) {
            loopstats->SetShownColumnOf(false, graph, line.graphs[graph]);
            loopstats->SetShownColumnOf(true, graph, line.chronyGraphs[graph]);
        }
    panel->SetTitles();
    panel->EnableDrawing();
    if (span.empty())
        panel->OpenFile(path);
    else
        panel->OpenSpan(span);
    panel->Update();
    while (panel->IsReading()) {
        wxTheApp->ProcessPendingEvents();
        if (panel->IsReading()) wxMilliSleep(1);
    }
    wxTheApp->ProcessPendingEvents();
    if (!panel->IsDataValid() || panel->GetDisplayState() == STATE_ERROR) {
        // Two hosts' days given together: the files are named, and the
        // status is that of a wrong call.
        if (panel->GetOverlappingFiles().size() == 2) {
            wxString oneLine = panel->GetMessage();
            oneLine.Replace("\n", " ");
            Report("", Utf8(oneLine));
            return 2;
        }
        Report(file, Utf8(panel->GetMessage()));
        return 1;
    }
    // Column names of loopstats only on a tracking log, or the reverse: the
    // picture would not show what was asked for.
    if (const auto* loopstats = dynamic_cast<const kvrsgpLoopstats*>(panel)) {
        const int* asked = loopstats->ShowsChrony() ? line.chronyGraphs : line.graphs;
        if ((line.graphs[0] >= 0 || line.chronyGraphs[0] >= 0) && asked[0] < 0) {
            Report(file, t(kvrTexts::GraphsNotOfThisKind));
            return 2;
        }
    }

    // The compared series, one after the other as the window reads them.
    for (const std::string& arg : line.compare) {
        wxFileName compared(FromCommandLine(arg));
        compared.MakeAbsolute();
        if (!panel->AddComparedSeries({compared.GetFullPath()})) {
            Report(arg, Utf8(panel->GetMessage()));
            return 1;
        }
    }
    while (panel->IsReading()) {
        wxTheApp->ProcessPendingEvents();
        if (panel->IsReading()) wxMilliSleep(1);
    }
    wxTheApp->ProcessPendingEvents();
    if (!panel->GetCompareError().empty()) {
        Report("", Utf8(panel->GetCompareError()));
        return 1;
    }
    if (line.from || line.to) {
        // The window may lie in any series' times.
        std::optional<kvrsgpTimeRange> covered;
        const kvrsgpGraph& graph = *panel->GetGraph();
        for (size_t k = 0; k < graph.GetSeriesCount(); ++k) {
            const kvrsgpTimeRange r = kvrsgpCoveringTimeRange(graph.GetSeries(k));
            kvrsgpWidenTimeRange(covered, r.start, r.end);
        }
        const auto window = kvrChooseTimeWindow(line.from, line.to, *covered);
        if (!window) {
            Report(file, span.size() > 1 ? t(kvrTexts::NoTimeWindowInFiles)
                                         : t(kvrTexts::NoTimeWindowInFile));
            return 1;
        }
        kvrPageView view;
        view.time = *window;
        kvrShowView(*panel, view);
        if (panel->GetDisplayState() == STATE_ERROR) {
            Report(file, Utf8(panel->GetMessage()));
            return 1;
        }
    }

    if (!line.exportPath.empty()) {
        wxBitmap picture;
        switch (panel->MakePicture(size.x, size.y, picture)) {
            case EXPORT_OK:
                break;
            case EXPORT_TOO_SMALL:
                Report(line.exportPath, t(kvrTexts::PictureTooSmallForGraphs));
                return 1;
            default:
                Report(line.exportPath, t(kvrTexts::NoMemoryForPicture));
                return 1;
        }
        std::string reason;
        if (!kvrsgpBase::WritePicture(picture, line.exportPath, &reason, true)) {
            Report(line.exportPath, t(kvrTexts::CannotBeWritten) + ": " + reason);
            return 1;
        }
    }
    if (!line.histogramPath.empty()) {
        // The graphs' windows as a picture of this size would show them
        // (the window's own layout when --export drew none).
        if (line.exportPath.empty()) {
            wxBitmap layout;
            panel->MakePicture(size.x, size.y, layout);
        }
        const wxBitmap picture =
            kvrsgpHistogramPicture(kvrsgpPanelHistograms(*panel), size, kvrsgpHistogramTextsNow());
        if (!picture.IsOk()) {
            Report(line.histogramPath, t(kvrTexts::NoMemoryForPicture));
            return 1;
        }
        std::string reason;
        if (!kvrsgpBase::WritePicture(picture, line.histogramPath, &reason, true)) {
            Report(line.histogramPath, t(kvrTexts::CannotBeWritten) + ": " + reason);
            return 1;
        }
    }
    // The picture carries the panel's notice too; a script hears it here.
    for (const wxString& damaged : panel->GetDamagedFiles())
        Report(Utf8(damaged), t(kvrTexts::DamagedOnlyReadablePartUsed));
    for (const wxString& skipped : panel->GetSkippedFiles())
        Report(Utf8(skipped), t(kvrTexts::GoneLeftOutOfSpan));
    return panel->GetDamagedFiles().empty() && panel->GetSkippedFiles().empty() ? 0
                                                                                : kvrEXIT_DAMAGED;
}

}  // namespace

int kvrRunExport(const kvrCommandLine& line, int argc, char** argv, int languageIndex) {
    const Messages t{languageIndex};
    std::vector<wxString> span;
    int kind = -1;
    if (IsSpan(line) ? !SpanFiles(line, t, span, kind) : !CheckReadable(line.files.front(), t))
        return 1;
    for (const std::string& arg : line.compare)
        if (!wxDirExists(FromCommandLine(arg)) && !CheckReadable(arg, t)) return 1;
    for (const std::string* target : {&line.exportPath, &line.histogramPath}) {
        std::string reason;
        if (!target->empty() && !kvrsgpCheckOutputTarget(*target, true, reason)) {
            Report(*target, reason);
            return 1;
        }
    }

    // The user's display when there is one (the picture then is exactly what
    // the window would save there); a private one otherwise.
    kvrPrivateDisplay display;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!line.displayGiven && !(x11 && *x11) && !(wayland && *wayland)) {
        std::string error;
        if (!display.Start(error)) {
            Report("", error);
            return 1;
        }
        setenv("DISPLAY", display.Name().c_str(), 1);
        setenv("XAUTHORITY", display.AuthorityFile().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
    }

    int toolkitArgc = argc;
    if (!wxEntryStart(toolkitArgc, argv)) {
        // A display named but not reachable (a stale DISPLAY in a cron job):
        // without one the program would have drawn on its own.
        if (display.Pid() > 0)
            Report("", t(kvrTexts::ToolkitFailsOnPrivateXvfb));
        else
            Report("", t(kvrTexts::ToolkitFailsOnDisplay));
        return 1;
    }
    display.ForgetAuthorityFile();
    const int status = ExportWithToolkit(line, span, kind, t);
    wxEntryCleanup();
    return status;
}
