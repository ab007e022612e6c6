#!/usr/bin/env bash
# Installs the dependencies, builds and starts the viewer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/timestats-viewer "$@"
