#!/usr/bin/env bash
# Wall time and peak memory of video captures in one run: the show as an 800x600, 60 frames a
# second video drawn in one process against --jobs 2, 4 and 7, each run given 2 cores a segment
# (taskset; one process: 2 cores) with LP_NUM_THREADS=2; then 1920x1080 and 3840x2160 in one
# process and in segments; each line also says what the join cost and how long each segment
# took. Figures are /usr/bin/time -v's wall clock, user + system time of all processes and the
# largest resident process.
# Usage: scripts/capture-figures.sh [UNTIL] [BIG_UNTIL]   (show seconds of the 800x600 runs,
# 112 the whole show; of the 1080p and 4K runs, 10 unless given, 0 for none; from the
# repository, after a release build)
set -euo pipefail
cd "$(dirname "$0")/../build"
until=${1:-112}
big_until=${2:-10}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cores=$(nproc)

# run NAME CORES [ARG ...]: one capture on the first CORES cores.
run() {
  local name=$1 count=$2; shift 2
  local last=$((count - 1))
  [ "$last" -ge "$cores" ] && last=$((cores - 1))
  LP_NUM_THREADS=2 /usr/bin/time -v -o "$out/$name.time" taskset -c "0-$last" \
    ./ostrel-capture --quiet "$@" --video "$out/$name.mp4" > /dev/null 2> "$out/$name.err" || {
      echo "$name failed:"; cat "$out/$name.err"; return; }
  local wall rss join
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$out/$name.time")
  rss=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$out/$name.time")
  # User and system time of every process: the work, whatever else the machine was doing.
  cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.0f", s }' "$out/$name.time")
  join=$(sed -n 's/.*joined in \([0-9.]*\) s.*/\1/p' "$out/$name.err")
  # Each segment's own "N frames in S s" line: how well the plan balanced them.
  segments=$(awk '/^[0-9]+ frames in [0-9.]+ s \(/ { printf "%s%s", sep, $4; sep = " " }' "$out/$name.err")
  printf '%-22s %5s cores %8.1f s %6s cpu s %7s MiB  join %s  segments (s): %s\n' "$name" "$count" "$wall" "$cpu" "$rss" \
    "${join:--}" "${segments:--}"
  echo "$wall" > "$out/$name.wall"
  rm -f "$out/$name.mp4"
}

echo "machine: $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "800x600, 60 frames a second, up to show second $until"
run serial-800x600 2 --size 800x600 --until "$until"
for jobs in 2 4 7; do run "jobs$jobs-800x600" $((2 * jobs)) --size 800x600 --until "$until" --jobs "$jobs"; done
serial=$(cat "$out/serial-800x600.wall" 2> /dev/null || echo 0)
for jobs in 2 4 7; do
  [ "$serial" != 0 ] && [ -f "$out/jobs$jobs-800x600.wall" ] &&
    awk -v s="$serial" -v j="$(cat "$out/jobs$jobs-800x600.wall")" -v n="$jobs" \
      'BEGIN { printf "  --jobs %d: %.2fx the serial speed (%.2f x N)\n", n, s / j, s / j / n }'
done
[ "$big_until" = 0 ] && exit 0
echo "1920x1080 and 3840x2160 (the 4:3 picture 1440x1080 and 2880x2160 between bars), up to show second $big_until"
run serial-1920x1080 2 --size 1920x1080 --until "$big_until"
run jobs7-1920x1080 14 --size 1920x1080 --until "$big_until" --jobs 7
run serial-3840x2160 2 --size 3840x2160 --until "$big_until"
run jobs7-3840x2160 14 --size 3840x2160 --until "$big_until" --jobs 7
echo "load afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
