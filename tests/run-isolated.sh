#!/usr/bin/env bash
# Runs one test program with a home folder of its own and, with --display,
# on a virtual X server of its own. ctest runs tests side by side: two tests
# sharing a configuration file, the keyboard focus or the pointer would
# disturb each other, and a window of one could hide the other's.
# Usage: run-isolated.sh [--display] PROGRAM [ARGS...]
set -uo pipefail
display=0
if [ "${1:-}" = "--display" ]; then
  display=1
  shift
fi
# Listing the tests (ctest's discovery) needs neither.
for a in "$@"; do
  [ "$a" = "--gtest_list_tests" ] && exec "$@"
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tsv-test.XXXXXX") || exit 1
xpid=""
cleanup() {
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mkdir "$scratch/home"
export HOME="$scratch/home" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

if [ "$display" = 1 ]; then
  # The server picks a free display number itself (-displayfd), so servers
  # started at the same moment never race for one. Depth 24: with less,
  # GTK's windows capture black.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 1000); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.01
  done
  if [ ! -s "$scratch/display" ]; then
    echo "run-isolated: Xvfb did not start" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$scratch/display")"
fi
"$@"
