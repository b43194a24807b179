#!/usr/bin/env bash
# Installs what the browser build and its tests need: Debian's emscripten, the tools to fetch and
# unpack Debian source packages (with a deb-src entry for the machine's own suites when there is
# none), Chromium with its WebDriver, and Selenium; Firefox ESR with Xvfb, and puppeteer-core from
# npm (at the version tests/web/package-lock.json pins) that drives it. Idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten dpkg-dev python3 chromium chromium-driver python3-selenium firefox-esr xvfb xauth)
# node and npm for the Firefox driver: Debian's, unless the machine has a node of its own.
command -v npm >/dev/null || packages+=(nodejs npm)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 "$@"; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get update -q && updated=1
  apt_get install -y -q "${missing[@]}"
fi

# Source entries: the Debian suites of the machine's own entries ("bookworm",
# "bookworm-updates", "bookworm-security"), from the same archives.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
list=/etc/apt/sources.list.d/ostrel-deb-src.sources
has_sources() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources
}
if ! has_sources; then
  entries=$(
    {
      # deb822 stanzas whose suites are the machine's own
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v RS= -v ORS='\n\n' -v c="$codename" '
          /(^|\n)Types:[^\n]*deb/ && $0 ~ "(^|\n)Suites:[^\n]*" c {
            gsub(/Types:[^\n]*/, "Types: deb-src"); gsub(/(^|\n)#[^\n]*/, ""); print }' "$f"
      done
      # one-line entries
      for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v c="$codename" '$1 == "deb" && $0 ~ " " c "(-updates|-security)? " {
          $1 = ""; sub(/^ /, ""); print "Types: deb-src"; n = split($0, w, " ");
          i = 1; if (w[1] ~ /^\[/) { i = 2 }  # options are not carried over
          print "URIs: " w[i]; print "Suites: " w[i + 1]; s = "";
          for (j = i + 2; j <= n; ++j) s = s " " w[j]; print "Components:" s; print "" }' "$f"
      done
    }
  )
  if [ -n "$entries" ]; then
    echo "Adding Debian source entries in $list"
    printf '%s\n' "$entries" | $sudo_cmd tee "$list" >/dev/null
    updated=0
  fi
fi
if [ $updated -eq 0 ] && ! apt-get source --print-uris -q zlib >/dev/null 2>&1; then
  apt_get update -q
fi

# The Firefox driver (tests/web/firefox_driver.js): puppeteer-core as package-lock.json pins it,
# each package checked against the lock's hash; no install scripts run.
npm_dir=build-web/npm
if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
  echo "Installing puppeteer-core into $npm_dir"
  mkdir -p "$npm_dir"
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  npm ci --prefix "$npm_dir" --ignore-scripts --no-audit --no-fund --loglevel=error
fi
