#!/usr/bin/env bash
# Makes the golden frames anew from the current build, on purpose: after a change that is meant
# to change the show's pictures. Look at the new pictures before committing them. Also remakes
# the README's strip of the show (docs/show-strip.png) from the same frames, with ImageMagick's
# montage, which it installs when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh release
frames=$PWD/tests/golden/frames

# The golden frames' size, rate, times and pictures, from the list the tests read too.
list=tests/golden/goldenframes.txt
width="" height="" fps="" times="" pictures=()
while read -r key value picture; do
  case $key in
    width) width=$value ;;
    height) height=$value ;;
    fps) fps=$value ;;
    frame) times+=${times:+,}$value; pictures+=("$frames/$picture") ;;
  esac
done < "$list"
if [ -z "$width" ] || [ -z "$height" ] || [ -z "$fps" ] || [ -z "$times" ]; then
  echo "cannot read the golden frames' size, rate and times from $list" >&2
  exit 1
fi
(cd build && ./ostrel-capture --at "$times" --size "${width}x$height" --fps "$fps" --out "$frames")

if ! command -v montage > /dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q imagemagick
fi
# Half size, side by side; no time stamps in the file, so unchanged frames give the same bytes.
montage "${pictures[@]}" -tile x1 -geometry "$((width / 2))x$((height / 2))+2+0" -background black -depth 8 -strip \
  -define png:exclude-chunks=date,time -define png:compression-level=9 docs/show-strip.png
