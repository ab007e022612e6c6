#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default: build). Set SANITIZE=1 for an
# AddressSanitizer + UndefinedBehaviorSanitizer build. Arguments go to
# `cmake --build`, e.g. `--target timestats-viewer` for the program alone.
# Objects are cached by ccache when it is installed (see cmake/ccache.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
SAN=OFF
[ "${SANITIZE:-0}" = "1" ] && SAN=ON
cmake -S . -B "$BUILD_DIR" -DTSV_SANITIZE=$SAN -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" "$@"
