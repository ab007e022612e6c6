// The program's own command line, decided before the toolkit starts so that
// --help and --version work without a display.
#pragma once

#include <string>
#include <vector>

struct kvrCommandLine {
    enum Action { RUN, HELP, VERSION, BAD };
    Action action = RUN;
    std::vector<std::string> files;  // statistics files to open, in order
    std::string error;               // for BAD: what was wrong, in English
};

// Parses argv[1..argc-1]. The GTK options the toolkit consumes itself
// (--display, --class, --name, --gtk-module, --sync ...) are let through.
// "--" ends the options; everything after it is a file.
kvrCommandLine kvrParseCommandLine(int argc, const char* const* argv);

// Usage text in the given language (0 English, 1 German), UTF-8, ends in a
// line feed.
std::string kvrUsageText(int languageIndex);

// "timestats-viewer <version>" and a line feed.
std::string kvrVersionText();

// Exit status for an action that ends the program before the window opens:
// 0 for HELP and VERSION, 2 for BAD; -1 for RUN.
int kvrCommandLineExitCode(kvrCommandLine::Action action);
