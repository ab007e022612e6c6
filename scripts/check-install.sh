#!/usr/bin/env bash
# Installs a build tree into a scratch root (DESTDIR) and checks what a
# desktop user gets: the program answers --version from bin/ and draws a
# picture with --export without a display, and the desktop
# entry, its MIME types, icons, metainfo, manual page and licence are where
# desktops look.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?build directory}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

fail=0
for f in usr/bin/timestats-viewer \
         usr/share/applications/de.kelvaro.TimestatsViewer.desktop \
         usr/share/metainfo/de.kelvaro.TimestatsViewer.metainfo.xml \
         usr/share/mime/packages/de.kelvaro.TimestatsViewer.xml \
         usr/share/man/man1/timestats-viewer.1 \
         usr/share/doc/timestats_viewer/LICENSE \
         usr/share/icons/hicolor/scalable/apps/timestats-viewer.svg; do
  [ -f "$root/$f" ] || { echo "missing: /$f"; fail=1; }
done
for size in 16 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/timestats-viewer.png"
  if [ ! -f "$icon" ]; then
    echo "missing: icon ${size}x${size}"; fail=1; continue
  fi
  # PNG header: width and height are the big-endian words at bytes 16 and 20.
  got=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$got" = "${size}x${size}" ] || { echo "icon ${size}: is $got"; fail=1; }
done

version=$(env -u DISPLAY "$root/usr/bin/timestats-viewer" --version)
case "$version" in
  "timestats-viewer "[0-9]*) ;;
  *) echo "--version said: $version"; fail=1 ;;
esac
# The installed program draws a picture without any display (cron, CI).
src=$(cd "$(dirname "$0")/.." && pwd)
picture="$root/check.png"
if env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/timestats-viewer" --export "$picture" \
     --size 640x400 "$src/examples/loopstats.20261214"; then
  got=$(od -An -tu1 -j16 -N8 "$picture" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$got" = "640x400" ] || { echo "--export wrote a picture of $got"; fail=1; }
else
  echo "--export without a display failed"; fail=1
fi
grep -q '^Exec=timestats-viewer %F$' "$root/usr/share/applications/de.kelvaro.TimestatsViewer.desktop" ||
  { echo "desktop entry: Exec line"; fail=1; }
[ "$fail" = 0 ] && echo "install into DESTDIR: ok ($version)"
exit "$fail"
