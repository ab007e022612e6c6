#!/usr/bin/env bash
# Makes the README's picture of the main window: the example loopstats file at
# 1100 x 700 with the hover box showing, on a private virtual X server.
#
#   bash scripts/make-screenshot.sh [OUTPUT.png]     (default docs/main-window.png)
#
# The viewer runs with a fresh home folder (no history, the window size given
# through its own settings file), English texts and a fixed time zone. The file
# is opened from /var/log/ntpstats/, the usual statistics folder, which exists
# only inside a private mount namespace, so that no folder of the machine that
# made the picture shows in it. Uses the viewer in $BUILD_DIR (default build),
# building it first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-docs/main-window.png}")
BUILD_DIR=${BUILD_DIR:-build}
WIDTH=1100
HEIGHT=700
[ -x "$BUILD_DIR/timestats-viewer" ] || BUILD_DIR="$BUILD_DIR" bash scripts/build.sh --target timestats-viewer
VIEWER=$(realpath "$BUILD_DIR/timestats-viewer")
EXAMPLE=$(realpath examples/loopstats.20261214)

WORK=$(mktemp -d /tmp/tsv-screenshot-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home"
# The window's place as the viewer itself remembers it: top left, no maximising.
printf '[Window]\nGeometry=0,0,%d,%d,0\n' "$WIDTH" "$HEIGHT" >"$WORK/home/.VivizudIzuzaRevedAduru-window"

# Runs inside the namespace (or, where there is none, as it is): puts the
# example where statistics live, starts the viewer, points at the afternoon's
# offset peak and takes the picture of the window.
cat >"$WORK/shot.sh" <<'EOF'
set -euo pipefail
dir=$STATS_DIR
if [ "$dir" = /var/log/ntpstats ]; then
  mount -t tmpfs tmpfs /var/log
fi
mkdir -p "$dir"
cp "$EXAMPLE" "$dir/"
"$VIEWER" "$dir/$(basename "$EXAMPLE")" &
pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name "Zozovez Udezizerav Evizar" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the viewer's window did not appear" >&2; kill "$pid"; exit 1; }
sleep 3  # reading and drawing
# The hover box of the nearest sample: 62 % across is the peak of the upper graph.
xdotool mousemove --sync $((WIDTH * 62 / 100)) $((HEIGHT * 30 / 100))
sleep 0.3
xdotool mousemove --sync $((WIDTH * 62 / 100 + 1)) $((HEIGHT * 30 / 100))
sleep 1
import -window "$win" "$OUT"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
EOF

export HOME="$WORK/home" LANG=C LC_ALL=C TZ=Europe/Berlin GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
export VIEWER EXAMPLE OUT WIDTH HEIGHT
if unshare -Urm true 2>/dev/null; then
  STATS_DIR=/var/log/ntpstats xvfb-run -a -s "-screen 0 1280x1024x24" \
    unshare -Urm bash "$WORK/shot.sh"
else
  echo "No private mount namespace here: the picture shows a temporary folder." >&2
  STATS_DIR="$WORK/ntpstats" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$WORK/shot.sh"
fi
size=$(identify -format '%wx%h' "$OUT")
echo "$OUT: $size"
[ "$size" = "${WIDTH}x${HEIGHT}" ] || { echo "expected ${WIDTH}x${HEIGHT}" >&2; exit 1; }
