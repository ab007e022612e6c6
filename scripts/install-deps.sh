#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (run as root).
# Fast when everything is already there: apt is only asked when a package is missing.
set -euo pipefail

PACKAGES=(
  libwxgtk3.2-dev libcairo2-dev zlib1g-dev libbz2-dev pkg-config
  cmake make g++ libgtest-dev
  xvfb xauth xdotool x11-utils x11-apps imagemagick
  locales bzip2 gzip fonts-dejavu-core
  clang libclang-rt-14-dev
  ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The German start-up tests also run with the de_DE locale generated;
# the program itself does not depend on it.
if [ "$(id -u)" -eq 0 ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/; s/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    locale-gen >/dev/null || true
  fi
fi
