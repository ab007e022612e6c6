#!/usr/bin/env bash
# CI: builds the Debian package from a clean copy of the tracked sources,
# installs it into a scratch root, starts /usr/bin/timestats-viewer --version
# and a headless --export from there and runs the validators a distribution
# would run: the desktop entry, the AppStream metainfo (no network) and
# lintian (no errors).
# Set PACKAGE_INSTALL=system to install it on this machine with apt instead.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream
          cmake g++ libwxgtk3.2-dev libcairo2-dev libbz2-dev zlib1g-dev pkgconf xvfb)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -S Version)
src="$work/timestats-viewer-$version"
mkdir -p "$src"
# Only tracked files: no build trees or local leftovers end up in the package.
git ls-files -z | xargs -0 cp --parents -t "$src"

start=$(date +%s)
(cd "$src" && dpkg-buildpackage -us -uc -b -j2 >"$work/build.log" 2>&1) ||
  { tail -50 "$work/build.log"; exit 1; }
echo "package built in $(( $(date +%s) - start )) s"
deb=$(ls "$work"/timestats-viewer_*.deb)
changes=$(ls "$work"/timestats-viewer_*.changes)
cp "$deb" "${PACKAGE_OUT:-/tmp}/" 2>/dev/null || true

if [ "${PACKAGE_INSTALL:-}" = "system" ]; then
  root=""
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >/dev/null
else
  root="$work/root"
  dpkg -x "$deb" "$root"
fi
echo "installed: $(env -u DISPLAY "$root/usr/bin/timestats-viewer" --version)"
# A picture without any display, as a cron job would make it (private Xvfb).
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/timestats-viewer" --export "$work/check.png" \
  examples/loopstats.20261214
size=$(od -An -tu1 -j16 -N8 "$work/check.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = "1000x600" ] || { echo "--export wrote a picture of $size"; exit 1; }
echo "headless --export: ok ($size)"

desktop-file-validate "$root/usr/share/applications/de.kelvaro.TimestatsViewer.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/de.kelvaro.TimestatsViewer.metainfo.xml"
lintian --fail-on error "$changes"
echo "package checks: ok"
