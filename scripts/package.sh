#!/usr/bin/env bash
# Installs what is missing, builds the release and the Debian package
# build/ostrel_<version>_amd64.deb (CPack; packaging/ says what goes where). Prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
scripts/build.sh release >&2
cmake --build build --target ostrel_package_files >&2
rm -f build/ostrel_*.deb
(cd build && cpack -G DEB >&2)
ls build/ostrel_*_amd64.deb
