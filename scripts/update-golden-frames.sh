#!/usr/bin/env bash
# Makes the golden frames anew from the current build, on purpose: after a change that is meant
# to change the show's pictures. Look at the new pictures before committing them. Also remakes
# the README's strip of the show (docs/show-strip.png) from the same frames, with ImageMagick's
# montage, which it installs when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh release
frames=$PWD/tests/golden/frames

# The moments the show is sampled at, from the one line that defines them.
times=$(sed -n 's/^constexpr double ShowSampleSeconds\[\] = {\(.*\)};.*/\1/p' show/showtimes.h | tr -d ' ')
if [ -z "$times" ]; then
  echo "cannot read ShowSampleSeconds from show/showtimes.h" >&2
  exit 1
fi
# Their size and rate, from the golden test's header.
golden_value() { sed -n "s/^constexpr int $1 = \([0-9]*\);.*/\1/p" tests/golden/goldenframes.h; }
width=$(golden_value GoldenFrameWidth) height=$(golden_value GoldenFrameHeight) fps=$(golden_value GoldenFramesPerSecond)
if [ -z "$width" ] || [ -z "$height" ] || [ -z "$fps" ]; then
  echo "cannot read the golden frames' size and rate from tests/golden/goldenframes.h" >&2
  exit 1
fi
(cd build && ./ostrel-capture --at "$times" --size "${width}x$height" --fps "$fps" --out "$frames")

if ! command -v montage > /dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q imagemagick
fi
# The capture tool names each picture by its time: show-<seconds, 3 decimals>.png.
pictures=()
IFS=, read -ra seconds <<< "$times"
for t in "${seconds[@]}"; do
  pictures+=("$frames/$(LC_ALL=C printf 'show-%07.3f.png' "$t")")
done
# Half size, side by side; no time stamps in the file, so unchanged frames give the same bytes.
montage "${pictures[@]}" -tile x1 -geometry 200x150+2+0 -background black -depth 8 -strip \
  -define png:exclude-chunks=date,time -define png:compression-level=9 docs/show-strip.png
