#!/usr/bin/env bash
# CI: builds the Debian package from a clean copy of the tracked sources,
# installs it into a scratch root, starts /usr/bin/timestats-viewer --version
# and a headless --export from there and runs the validators a distribution
# would run: the desktop entry, the AppStream metainfo (no network) and
# lintian (no errors). It also checks the desktop entry's MIME types against
# the shared-mime-info package that defines them, which file names get which
# type, and that the metainfo names no placeholder host.
# Set PACKAGE_INSTALL=system to install it on this machine with apt instead.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream
          shared-mime-info libglib2.0-bin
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

# The package is built in the same folder every time, so that ccache finds
# the objects of the previous build (the compiler flags name the folder); a
# lock keeps two runs from sharing it. The package build points HOME
# elsewhere, so the cache is named here.
work=${TMPDIR:-/tmp}/timestats-viewer-package-$(id -u)
exec 9>"$work.lock"
flock 9
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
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

desktop="$root/usr/share/applications/de.kelvaro.TimestatsViewer.desktop"
metainfo="$root/usr/share/metainfo/de.kelvaro.TimestatsViewer.metainfo.xml"
mimexml="$root/usr/share/mime/packages/de.kelvaro.TimestatsViewer.xml"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"

# The program's own file kinds, each with the broader kind it belongs to:
# where no viewer is known for a loopstats file the desktop still offers the
# text editors, for a compressed one the archive tools.
kinds=("text/x-ntp-loopstats text/plain"
       "application/x-ntp-loopstats-gzip application/gzip"
       "application/x-ntp-loopstats-bzip2 application/x-bzip"
       "text/x-redudode-log text/plain"
       "application/x-redudode-log-gzip application/gzip"
       "application/x-redudode-log-bzip2 application/x-bzip")
[ -f "$mimexml" ] || { echo "not installed: ${mimexml#"$root"}"; exit 1; }
fail=0

# update-mime-database reports a fault in a package (a glob without a
# pattern, an unknown magic type) with a message and still exits with 0, so
# any word from it fails; it says nothing when all is well. The scratch
# database lies in an XDG data directory made known to it: elsewhere it notes
# that no application would find it.
mimedb() {  # mimedb DATADIR PACKAGE.xml...: builds DATADIR/mime
  mkdir -p "$1/mime/packages"
  cp "${@:2}" "$1/mime/packages/"
  if ! XDG_DATA_HOME="$1" XDG_DATA_DIRS="$1" update-mime-database "$1/mime" >"$1/said" 2>&1 ||
     [ -s "$1/said" ]; then
    cat "$1/said"; echo "update-mime-database did not take ${*:2}"; exit 1
  fi
}
mimedb "$work/own" "$mimexml"
diff <(printf '%s\n' "${kinds[@]%% *}" | sort) <(sort "$work/own/mime/types") ||
  { echo "the MIME package defines other types than the ones above"; fail=1; }
for k in "${kinds[@]}"; do
  grep -qxF "$k" "$work/own/mime/subclasses" || { echo "MIME package: no sub-class-of: $k"; fail=1; }
done

# The desktop entry claims exactly these kinds. A generic one makes the
# viewer the default application for every text (or gzip) file.
IFS=';' read -ra claimed <<<"$(sed -n 's/^MimeType=//p' "$desktop")"
for t in "${claimed[@]}"; do
  case "$t" in
    "") ;;
    text/plain|application/gzip|application/x-gzip|application/x-bzip|application/x-bzip2|application/octet-stream)
      echo "desktop entry: MimeType= claims the generic $t"; fail=1 ;;
    *) grep -qxF "$t" "$work/own/mime/types" ||
         { echo "desktop entry: MimeType= claims $t, which the MIME package does not define"; fail=1; } ;;
  esac
done
for k in "${kinds[@]%% *}"; do
  printf '%s\n' "${claimed[@]}" | grep -qxF "$k" || { echo "desktop entry: MimeType= lacks $k"; fail=1; }
done

# The kind a file name gets beside shared-mime-info's own globs (*.gz,
# *.log, *.[1-9], ...), read from the generated globs2 as a desktop reads it:
# the highest weight wins, then the longest pattern. Another kind at the
# winner's weight is a fault too: GLib compares weights only and leaves such
# a tie to the file's content.
mimedb "$work/all" /usr/share/mime/packages/freedesktop.org.xml "$mimexml"
kind_of() {
  local name=$1 w t pat flags n p best="" bw=-1 bl=-1 i
  local -a ws=() ts=() ls=()
  while IFS=: read -r w t pat flags; do
    [[ $w == \#* ]] && continue
    n=$name p=$pat
    [[ ",$flags," == *,cs,* ]] || { n=${n,,}; p=${p,,}; }
    [[ $n == $p ]] || continue  # $p unquoted: a pattern
    ws+=("$w"); ts+=("$t"); ls+=("${#pat}")
  done <"$work/all/mime/globs2"
  for i in "${!ws[@]}"; do
    if (( ws[i] > bw || (ws[i] == bw && ls[i] > bl) )); then
      best=${ts[i]} bw=${ws[i]} bl=${ls[i]}
    fi
  done
  local winner=$best
  for i in "${!ws[@]}"; do
    if (( ws[i] == bw )) && [ "${ts[i]}" != "$winner" ]; then
      best+=" (tie at weight $bw with ${ts[i]})"
    fi
  done
  echo "${best:-none}"
}
while read -r name want; do
  got=$(kind_of "$name")
  [ "$got" = "$want" ] || { echo "$name: $got, not $want"; fail=1; }
done <<'NAMES'
loopstats                text/x-ntp-loopstats
loopstats.20261214       text/x-ntp-loopstats
loopstats.20261214.gz    application/x-ntp-loopstats-gzip
loopstats.20261214.bz2   application/x-ntp-loopstats-bzip2
redudode.log             text/x-redudode-log
redudode.log.1           text/x-redudode-log
redudode.log.2.gz        application/x-redudode-log-gzip
redudode.log.2.bz2       application/x-redudode-log-bzip2
daemon.log               text/x-log
syslog.2.gz              application/gzip
NAMES

# GLib (GNOME's file manager, GTK's file chooser) has an order of its own: a
# literal name first, then suffixes such as *.log, then patterns such as
# redudode*.log*, and those not at all once a suffix matched. So the names it
# can place are asked of gio, as files with the content of their kind;
# compressed files stay application/gzip or application/x-bzip there.
mkdir "$work/names"
while read -r name example want; do
  cp "examples/$example" "$work/names/$name"
  got=$(GIO_USE_VFS=local XDG_DATA_HOME="$work/all" XDG_DATA_DIRS="$work/all" \
          gio info -a standard::content-type "$work/names/$name" |
        sed -n 's/^ *standard::content-type: //p')
  [ "$got" = "$want" ] || { echo "$name (GLib): $got, not $want"; fail=1; }
done <<'NAMES'
loopstats.20261214   loopstats.20261214   text/x-ntp-loopstats
redudode.log         redudode.log         text/x-redudode-log
redudode.log.1       redudode.log         text/x-redudode-log
NAMES

# No homepage or screenshot on a placeholder host: no address is better than
# a false one.
if grep -nEi 'example\.(org|com|net)' "$metainfo"; then
  echo "metainfo: a placeholder host"; fail=1
fi
[ "$fail" = 0 ] || exit 1
echo "file kinds: ok (${#kinds[@]} MIME types, each claimed by the desktop entry)"
lintian --fail-on error "$changes"
echo "package checks: ok"
