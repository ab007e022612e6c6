#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite under a
# virtual X server. Fails on any failing test. SANITIZE=1 builds and runs the
# suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "${SANITIZE:-0}" = "1" ]; then
  export BUILD_DIR=${BUILD_DIR:-build-asan}
  # fontconfig and glib keep caches until exit; leak reports there are not ours.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  export BUILD_DIR=${BUILD_DIR:-build}
fi
bash scripts/build.sh
# GUI tests never touch the real user's configuration.
TEST_HOME=$(mktemp -d)
trap 'rm -rf "$TEST_HOME"' EXIT
export HOME="$TEST_HOME" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j1 "$@"
