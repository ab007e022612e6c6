// Program entry: the toolkit creates the application object.
#include <wx/wx.h>

class PlaceholderApp : public wxApp {
public:
    bool OnInit() override { return false; }
};
wxIMPLEMENT_APP(PlaceholderApp);
