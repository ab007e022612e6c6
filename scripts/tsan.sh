#!/usr/bin/env bash
# Builds the panel tests with ThreadSanitizer in build-tsan/ and runs them
# under a virtual X server (loader start, cancel, destroy during a read,
# two-part read, follow checks). Fails on any report; the toolkit's own are
# suppressed by scripts/tsan.supp. Arguments go to the test program (e.g.
# --gtest_filter='Follow.*').
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$BUILD_DIR" -DTSV_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2 --target test_panel_gui
TEST_HOME=$(mktemp -d)
trap 'rm -rf "$TEST_HOME"' EXIT
export HOME="$TEST_HOME" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# halt_on_error: the first report ends the run with a failure.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/scripts/tsan.supp"
# One process for all tests: starting the toolkit under the sanitizer for each
# test would take four times as long. The test that times a million-sample
# drawing measures the sanitizer's slowness, not ours, and is left to the
# other builds.
FILTER=(--gtest_filter='-PaintPath.MillionScrambledTimesLeaveTheWindowResponsive')
[ $# -gt 0 ] && FILTER=()
xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/tests/test_panel_gui" "${FILTER[@]}" "$@"
