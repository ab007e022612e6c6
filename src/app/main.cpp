// Program entry: the toolkit creates the application object and runs it.
#include "app/divuduruvevivaApp.h"

wxIMPLEMENT_APP(divuduruvevivaApp);
