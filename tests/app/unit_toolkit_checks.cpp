// A failed check inside the toolkit, once the program has taken over their
// handling: one line on stderr, and the code after the check runs on.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

#include <algorithm>
#include <string>

#include "app/kvrToolkitChecks.h"

namespace {

TEST(ToolkitChecks, AFailedCheckIsALineOnStderrAndTheProgramGoesOn) {
    const wxAssertHandler_t previous = wxTheAssertHandler;
    kvrReportToolkitChecksOnStderr();
    bool after = false;
    ::testing::internal::CaptureStderr();
    wxFAIL_MSG("a store line with an empty key");
    wxASSERT_MSG(1 + 1 == 3, wxString::FromUTF8("Stra\xc3\x9f"
                                                "e"));
    after = true;
    const std::string err = ::testing::internal::GetCapturedStderr();
    wxSetAssertHandler(previous);

    EXPECT_TRUE(after);
    EXPECT_NE(err.find("timestats-viewer: toolkit check failed: "), std::string::npos) << err;
    EXPECT_NE(err.find("a store line with an empty key\n"), std::string::npos) << err;
    EXPECT_NE(err.find("1 + 1 == 3: Stra\xc3\x9f"
                       "e\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

}  // namespace
