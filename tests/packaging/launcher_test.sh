#!/usr/bin/env bash
# launcher_test.sh LAUNCHER BUILD_DIR: the launcher makes the user's folder on the first run and
# never overwrites or follows what is there, and the capture tool's outputs land where it was
# started. LAUNCHER starts the programs of BUILD_DIR with its z3dinit.conf and data/.
set -uo pipefail
launcher_folder=$(dirname "$1")
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/launcher_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # expect DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# The launcher in a clean environment: no display, so the capture renders offscreen. The GL
# profile and the sanitizers' settings of the test run pass through.
launch() {  # launch FOLDER NAME [VAR=VALUE...] -- ARGS...
  local folder=$1 name=$2
  shift 2
  local vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  local name_value
  for name_value in OSTREL_GL ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!name_value:-}" ] && vars=("$name_value=${!name_value}" "${vars[@]}")
  done
  (cd "$folder" && env -i PATH=/usr/bin:/bin "${vars[@]}" "$launcher_folder/$name" "$@")
}
mkdir -p "$work/home" "$work/started/here"

# First run: $HOME/.config/ostrel with a copy of the configuration and a link to the data; the
# frame lands in the folder the tool was started in, for both spellings of the option.
launch "$work/started/here" ostrel-capture HOME="$work/home" -- --size 320x240 --at 1 --out frames >/dev/null 2>&1
user=$work/home/.config/ostrel
expect "the first run copies the configuration" cmp -s "$user/z3dinit.conf" "$build/z3dinit.conf"
expect "the first run links the data" test "$(readlink "$user/data")" = "$build/data"
expect "--out DIR is taken from where the tool was started" test -s "$work/started/here/frames/show-001.000.png"
launch "$work/started" ostrel-capture HOME="$work/home" -- --size 320x240 --at 1 --out=../others >/dev/null 2>&1
expect "--out=DIR likewise" test -s "$work/others/show-001.000.png"

# Segments drawn and joined through the launcher: --video, --join and the segment videos are all
# taken from where the tool was started, the values of other options are passed as they are.
for k in 1 2; do
  launch "$work/started" ostrel-capture HOME="$work/home" -- --size 160x120 --fps 10 --until 1 --segment $k/2 \
    --video segment$k.mp4 --quiet >/dev/null 2>&1
done
launch "$work/started" ostrel-capture HOME="$work/home" -- --join joined.mp4 segment1.mp4 --quiet segment2.mp4 \
  >/dev/null 2>&1
expect "--join and its segments are taken from where the tool was started" test -s "$work/started/joined.mp4"

# The configuration is the user's: a later run keeps an edited one.
echo "resolution = 640x480" >>"$user/z3dinit.conf"
cp "$user/z3dinit.conf" "$work/edited.conf"
launch "$work" ostrel-capture HOME="$work/home" -- --help >/dev/null 2>&1
expect "an edited configuration stays as it is" cmp -s "$user/z3dinit.conf" "$work/edited.conf"

# XDG_CONFIG_HOME when absolute; a relative one counts as unset.
launch "$work" ostrel-capture HOME="$work/home" XDG_CONFIG_HOME="$work/xdg" -- --help >/dev/null 2>&1
expect "XDG_CONFIG_HOME holds the folder" test -f "$work/xdg/ostrel/z3dinit.conf"
launch "$work" ostrel-capture HOME="$work/home2" XDG_CONFIG_HOME=relative -- --help >/dev/null 2>&1
expect "a relative XDG_CONFIG_HOME is passed over" test -f "$work/home2/.config/ostrel/z3dinit.conf" -a ! -e "$work/relative"

# What is there already is neither overwritten nor followed.
mkdir -p "$work/own/ostrel/data"
ln -s "$work/nowhere.conf" "$work/own/ostrel/z3dinit.conf"
launch "$work" ostrel-capture XDG_CONFIG_HOME="$work/own" -- --help >/dev/null 2>&1
expect "a data folder of the user's own stays" test -d "$work/own/ostrel/data" -a ! -L "$work/own/ostrel/data"
expect "a link where the configuration goes is not written through" test ! -e "$work/nowhere.conf"
mkdir -p "$work/file"
echo keep >"$work/file/ostrel"
launch "$work" ostrel-capture XDG_CONFIG_HOME="$work/file" -- --help >/dev/null 2>"$work/file.err"
expect "a file in the folder's place fails the start" test $? -eq 1
expect "and stays as it was" test "$(cat "$work/file/ostrel")" = keep
launch "$work" ostrel-capture -- --help >/dev/null 2>&1
expect "without HOME or XDG_CONFIG_HOME the start fails" test $? -eq 1

[ "$failures" -eq 0 ] && echo "all passed" || echo "$failures failed"
[ "$failures" -eq 0 ]
