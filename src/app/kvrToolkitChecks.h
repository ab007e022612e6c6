// What becomes of a failed check inside the toolkit. Its own answer is a
// modal dialog that stops the start before the window appears and, once
// closed, ends the program with SIGTRAP; a user can do nothing about either.
#pragma once

// From now on a failed toolkit check is one line on standard error, and the
// program goes on. Called first thing in main, before the toolkit starts.
void kvrReportToolkitChecksOnStderr();
