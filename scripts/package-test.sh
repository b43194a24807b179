#!/usr/bin/env bash
# The Debian package as a user meets it: lintian has no error for build/ostrel_*.deb; installed
# with apt-get into a fresh Debian root (debootstrap, of this machine's release and from its
# mirror) that has none of the build's packages, the show plays headless to its end from any
# folder, a captured frame matches the golden frame, the desktop entry validates, the manual
# page shows, and removal leaves none of the package's files. Runs as root (chroot).
# Usage: scripts/package-test.sh [PACKAGE.deb]; the base root is kept as a tarball in
# build/debian-root/ and unpacked afresh for every run.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -- "$0" "$@"
fi

package=${1:-}
if [ -z "$package" ]; then
  shopt -s nullglob
  packages=(build/ostrel_*_amd64.deb)
  [ ${#packages[@]} -eq 1 ] || { echo "want exactly one build/ostrel_*_amd64.deb (scripts/package.sh makes it)" >&2; exit 2; }
  package=${packages[0]}
fi
package=$(realpath "$package")
golden_compare=$repo/build/tests/golden/golden_compare
started=$(date +%s)
failures=0
png_size() {  # WIDTHxHEIGHT from a PNG's header
  local -a b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) + (b[1] << 16) + (b[2] << 8) + b[3]))x$(((b[4] << 24) + (b[5] << 16) + (b[6] << 8) + b[7]))"
}
quiet() { "$@" >/dev/null 2>&1; }
check() {  # check DESCRIPTION COMMAND...: runs the command, reports, counts a failure
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

echo "== lintian =="
# Errors fail; warnings and notes are shown.
lintian --fail-on error --display-info "$package" 2>&1 | grep -v 'running with root privileges' || {
  echo "FAILED: lintian reports errors"
  exit 1
}

# This machine's release and the mirror its apt uses (deb822 sources first, then the one-line form).
. /etc/os-release
suite=$VERSION_CODENAME
mirror=$(awk -v suite="$suite" '
  /^[[:space:]]*$/ { if (uris != "" && found) { print uris; exit } uris = ""; found = 0; next }
  /^URIs:/ { uris = $2 }
  /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) found = 1 }
  END { if (uris != "" && found) print uris }' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2; exit }' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || { echo "no Debian mirror for $suite in this machine's apt sources" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-package-test.XXXXXX")
root=$work/root
# Nothing is mounted into the root; should anything be left mounted below it all the same,
# it is unmounted before the folder goes, and the removal never crosses into another file system.
cleanup() {
  local mount
  for mount in $(findmnt -rn -o TARGET | grep -F "$work/" | sort -r); do
    umount -l "$mount" || true
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

base=build/debian-root/$suite-minbase.tar
if [ ! -f "$base" ]; then
  echo "== making the base root ($suite from $mirror, once: $base) =="
  mkdir -p "$(dirname "$base")"
  # man-db: the one thing beyond the minimal system, to read the manual page as a user would.
  debootstrap --variant=minbase --include=man-db "$suite" "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -n 30 "$work/debootstrap.log"
    exit 1
  }
  tar -C "$work/base" --numeric-owner -cf "$base.partial" .
  mv "$base.partial" "$base"
  rm -rf --one-file-system "$work/base"
fi
mkdir "$root"
tar -C "$root" --numeric-owner -xpf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# A user of the machine: a home, a clean environment without a display or a sound server.
in_root useradd --create-home --shell /bin/bash viewer
as_viewer() {  # as_viewer FOLDER COMMAND...: the command as the user, started in FOLDER
  local folder=$1
  shift
  chroot --userspec=viewer:viewer "$root" /usr/bin/env -i HOME=/home/viewer USER=viewer LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games /bin/bash -c 'cd "$1" && shift && exec "$@"' \
    as_viewer "$folder" "$@"
}

echo "== apt-get install ./$(basename "$package") =="
cp "$package" "$root/tmp/"
in_root apt-get update -q >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log"; exit 1; }
in_root env DEBIAN_FRONTEND=noninteractive bash -c "cd /tmp && apt-get install -y -q ./$(basename "$package")" \
  >>"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log"; exit 1; }
grep -E '^(Need to get|After this operation)' "$work/apt.log" || true
in_root dpkg-query -L ostrel >"$work/package-files"

echo "== the show, headless, to its end =="
in_root su viewer -c 'mkdir -p /home/viewer/somewhere/else'
show_start=$(date +%s)
show_status=0
as_viewer /home/viewer/somewhere/else ostrel >"$work/show.out" 2>&1 || show_status=$?
show_seconds=$(($(date +%s) - show_start))
sed 's/^/  | /' "$work/show.out"
check "ostrel exits with 0 (it did with $show_status)" test "$show_status" -eq 0
# The exit code is 0 after a failed start too: the show's length and its silence tell them apart.
check "ostrel played the whole show (${show_seconds} s)" test "$show_seconds" -ge 112
check "ostrel started without a fatal error" bash -c "! grep -q 'Fatal Error' '$work/show.out'"
config=$root/home/viewer/.config/ostrel
check "the first run made the user's configuration" cmp -s "$config/z3dinit.conf" "$root/usr/share/games/ostrel/z3dinit.conf"
check "the user's folder links the installed data" test "$(readlink "$config/data")" = /usr/share/games/ostrel/data

echo "== the tools =="
check "ostrel-capture --help" quiet as_viewer / ostrel-capture --help
check "ostrel-replay --help" quiet as_viewer / ostrel-replay --help
check "ostrel-capture --size 320x240 --at 10 --out frames (in the folder it is started from)" \
  quiet as_viewer /home/viewer/somewhere ostrel-capture --size 320x240 --at 10 --out frames
check "its frame is 320x240" test "$(png_size "$root/home/viewer/somewhere/frames/show-010.000.png")" = 320x240
# The golden frames are 400x300 at 20 frames a second, and the show's state at a time depends
# on the frame rate (fireworks): the frame that is compared is made at that size and rate.
golden=$repo/tests/golden/frames/show-010.000.png
for profile in desktop es3; do
  as_viewer /home/viewer/somewhere env OSTREL_GL=$profile ostrel-capture --size 400x300 --fps 20 --at 10 \
    --out "golden-$profile" >"$work/capture-$profile.out" 2>&1 || sed 's/^/  | /' "$work/capture-$profile.out"
  check "the frame at 10 s on $profile GL matches the golden frame" \
    "$golden_compare" "$root/home/viewer/somewhere/golden-$profile/show-010.000.png" "$golden"
done

echo "== desktop entry, manual page =="
check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/ostrel.desktop"
as_viewer / env MANPAGER=cat MANWIDTH=80 man ostrel >"$work/man.out" 2>&1 || true
check "man ostrel shows the page" grep -q 'OSTREL_GL' "$work/man.out"
as_viewer / env MANPAGER=cat MANWIDTH=80 man ostrel-capture >"$work/man-capture.out" 2>&1 || true
check "man ostrel-capture shows it too" grep -q 'XDG_CONFIG_HOME' "$work/man-capture.out"

echo "== apt-get remove --purge ostrel =="
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -q ostrel >>"$work/apt.log" 2>&1 ||
  { tail -n 20 "$work/apt.log"; exit 1; }
left=()
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  if [ -e "$root$path" ] || [ -L "$root$path" ]; then
    # Folders other packages share stay; the package's own go with it.
    [ -d "$root$path" ] && [ ! -L "$root$path" ] && [ -n "$(in_root dpkg-query -S "$path" 2>/dev/null)" ] && continue
    left+=("$path")
  fi
done <"$work/package-files"
check "no file of the package is left (${left[*]:-none})" test ${#left[@]} -eq 0

echo "== $(($(date +%s) - started)) s; the show alone ${show_seconds} s =="
if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
