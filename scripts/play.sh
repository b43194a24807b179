#!/usr/bin/env bash
# Installs what is missing, builds and plays the show from the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
cd build
exec ./ostrel
