// Entry point of the GUI test programs: the toolkit is started once, inside a
// test environment, so that listing the tests needs no display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#if defined(__SANITIZE_THREAD__)
#include <unistd.h>
#endif

namespace {

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char name[] = "gui-test";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxTheApp->CallOnInit();
        wxInitAllImageHandlers();
    }
    void TearDown() override { wxEntryCleanup(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_THREAD__)
    // The toolkit's static locks are destroyed by exit handlers without being
    // taken first, which ThreadSanitizer reports against the last loader
    // thread that took them (long ended). Nothing of ours runs after the
    // tests, so the process ends here, without those handlers.
    std::fflush(nullptr);
    _exit(result);
#endif
    return result;
}
