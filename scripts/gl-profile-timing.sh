#!/usr/bin/env bash
# Render time per frame of the whole show at 800x600, desktop OpenGL against OpenGL ES 3.0, in one
# run: ostrel-capture --timing on each profile in turn, ROUNDS times (the machine may be shared,
# so the profiles alternate), then per part of the show the median over the rounds of each
# profile's median and 95th percentile and the ES / desktop ratio.
# Usage: scripts/gl-profile-timing.sh [ROUNDS] [FPS]   (from the repository, after a release build)
set -euo pipefail
cd "$(dirname "$0")/../build"
rounds=${1:-2}
fps=${2:-10}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for round in $(seq "$rounds"); do
  for profile in desktop es3; do
    ./ostrel-capture --size 800x600 --fps "$fps" --timing --gl "$profile" > "$results/$profile-$round.txt"
  done
done
echo "render ms per frame at 800x600, $fps frames per show second, median over $rounds rounds"
printf '%-14s %12s %12s %8s %12s %12s %8s\n' part "desktop med" "es3 med" ratio "desktop p95" "es3 p95" ratio
# Rows of a report: part name (may hold a space), frames, frames/s, median, p95, max.
awk '
  function median(list,    n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  FNR == 1 { profile = FILENAME; sub(/.*\//, "", profile); sub(/-[0-9]+\.txt$/, "", profile) }
  NF >= 6 && $(NF - 4) ~ /^[0-9]+$/ {
    part = $1; for (i = 2; i <= NF - 5; i++) part = part " " $i
    if (!(part in seen)) { seen[part] = 1; order[++parts] = part }
    med[profile, part] = med[profile, part] " " $(NF - 2)
    p95[profile, part] = p95[profile, part] " " $(NF - 1)
  }
  END {
    for (k = 1; k <= parts; k++) {
      part = order[k]
      dm = median(med["desktop", part]); em = median(med["es3", part])
      dp = median(p95["desktop", part]); ep = median(p95["es3", part])
      printf "%-14s %12.2f %12.2f %8.3f %12.2f %12.2f %8.3f\n", part, dm, em, em / dm, dp, ep, ep / dp
    }
  }' "$results"/*.txt
