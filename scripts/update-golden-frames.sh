#!/usr/bin/env bash
# Makes the golden frames anew from the current build, on purpose: after a change that is meant
# to change the show's pictures. Look at the new pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh release
frames=$PWD/tests/golden/frames
(cd build && ./ostrel-capture --at 1,10,30,44.5,60,100 --size 400x300 --fps 20 --out "$frames")
