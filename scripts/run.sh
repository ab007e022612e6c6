#!/usr/bin/env bash
# Installs the dependencies, builds and starts the viewer. Without an argument
# it opens the example loopstats file. Without a display ($DISPLAY empty) it
# runs the viewer on a virtual X server and saves a screenshot of its window.
set -euo pipefail
# A file named relative to the caller's directory still names that file after
# the cd below.
args=()
for a in "$@"; do
  case "$a" in
    /*|-*) args+=("$a") ;;
    *) args+=("$PWD/$a") ;;
  esac
done
set -- ${args[@]+"${args[@]}"}
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export BUILD_DIR=${BUILD_DIR:-build}
# The program and the libraries it links; the tests are scripts/test.sh's.
bash scripts/build.sh --target timestats-viewer
VIEWER="$BUILD_DIR/timestats-viewer"
if [ $# -eq 0 ]; then
  set -- "$PWD/examples/loopstats.20261214"
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$VIEWER" "$@"
fi

SHOT=${SCREENSHOT:-/tmp/timestats-viewer-$(date +%Y%m%d-%H%M%S).png}
echo "No display available (DISPLAY is empty): starting the viewer on a virtual X server" \
     "and saving a screenshot of its window instead." >&2
export SHOT VIEWER GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$VIEWER" "$@" &
  pid=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --name "Zozovez Udezizerav Evizar|Dozudov Eredevavezo Rureririvo" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  # time to read the file and draw the graphs
  sleep 3
  if [ -n "$win" ]; then import -window "$win" "$SHOT"; else import -window root "$SHOT"; fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' bash "$@"
echo "Screenshot of the viewer's window: $SHOT"
