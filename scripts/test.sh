#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite, two tests
# at a time (TEST_JOBS), each GUI test on a virtual X server of its own
# (tests/run-isolated.sh). Fails on any failing test. SANITIZE=1 builds the
# test programs only with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "${SANITIZE:-0}" = "1" ]; then
  export BUILD_DIR=${BUILD_DIR:-build-asan}
  # fontconfig and glib keep caches until exit; leak reports there are not ours.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The test programs and the viewer that some of them start; no
  # benchmarks and no package files.
  targets=(--target tsv_tests)
else
  export BUILD_DIR=${BUILD_DIR:-build}
  # Everything: the benchmarks are compiled here too, and the installed
  # files are checked by a test.
  targets=()
fi
bash scripts/build.sh ${targets[@]+"${targets[@]}"}
# GUI tests never touch the real user's configuration.
TEST_HOME=$(mktemp -d)
trap 'rm -rf "$TEST_HOME"' EXIT
export HOME="$TEST_HOME" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
cd "$BUILD_DIR"
ctest --output-on-failure -j"${TEST_JOBS:-2}" "$@"
