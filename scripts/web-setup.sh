#!/usr/bin/env bash
# Installs what the browser build and its tests need: Debian's emscripten, the tools to fetch and
# unpack Debian source packages, Chromium with its WebDriver, and Selenium, Firefox ESR with Xvfb,
# and puppeteer-core from npm (the version tests/web/package-lock.json pins) that drives Firefox;
# sets up the apt configuration that fetches source packages into build-web/apt/. Idempotent.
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
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get update -q
  apt_get install -y -q "${missing[@]}"
fi

# Source packages come through an apt configuration of the build's own (build-web/apt/): its
# deb-src entries are the Debian suites of the machine's own entries ("bookworm",
# "bookworm-updates", "bookworm-security"), from the same archives and with the same keys; its
# package lists and downloads stay in that folder. The machine's package sources are not changed.
. scripts/web-env.sh
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
apt_dir=$(dirname "$web_apt_config")
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# One line per archive and suite: URI, suite, components, key file (or "-").
entries=$(
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v RS= '{
        types = uris = suites = comps = ""; key = "-"
        n = split($0, lines, "\n")
        for (i = 1; i <= n; ++i) {
          line = lines[i]
          if (line ~ /^#/) continue
          field = line; sub(/:.*/, "", field); value = line; sub(/^[^:]*:[ \t]*/, "", value)
          if (field == "Types") types = value
          else if (field == "URIs") uris = value
          else if (field == "Suites") suites = value
          else if (field == "Components") comps = value
          else if (field == "Signed-By" && value !~ /BEGIN PGP/) key = value
          else if (field == "Enabled" && value == "no") types = ""
        }
        if (types !~ /(^| )deb( |$)/) next
        nu = split(uris, u, " "); ns = split(suites, s, " ")
        for (i = 1; i <= nu; ++i) for (j = 1; j <= ns; ++j) print u[i] "\t" s[j] "\t" comps "\t" key
      }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      awk '$1 == "deb" {
        i = 2; key = "-"
        if ($2 ~ /^\[/) {  # options: only the key is carried over
          for (; i <= NF; ++i) { if ($i ~ /^signed-by=/) { key = $i; sub(/^signed-by=/, "", key); sub(/\]$/, "", key) }
                                 if ($i ~ /\]$/) { ++i; break } }
        }
        comps = ""; for (j = i + 2; j <= NF; ++j) comps = comps (comps == "" ? "" : " ") $j
        print $i "\t" $(i + 1) "\t" comps "\t" key }' "$f"
    done
  } | awk -F '\t' -v c="$codename" '$2 ~ "^" c "(-updates|-security)?$" && !seen[$1 FS $2]++'
)
if [ -z "$entries" ]; then
  echo "web-setup.sh: no Debian entries for $codename among the machine's apt sources" >&2
  exit 1
fi
sources=$(printf '%s\n' "$entries" | awk -F '\t' '{
  print "Types: deb-src"; print "URIs: " $1; print "Suites: " $2; print "Components: " $3
  if ($4 != "-") print "Signed-By: " $4
  print "" }')
config="Dir::Etc::sourcelist \"$apt_dir/sources.list\";
Dir::Etc::sourceparts \"$apt_dir/sources.list.d\";
Dir::State::Lists \"$apt_dir/lists\";
Dir::Cache \"$apt_dir/cache\";"
changed=0
if [ "$(cat "$apt_dir/sources.list.d/deb-src.sources" 2>/dev/null)" != "$sources" ] ||
   [ "$(cat "$web_apt_config" 2>/dev/null)" != "$config" ]; then
  printf '%s\n' "$sources" >"$apt_dir/sources.list.d/deb-src.sources"
  printf '%s\n' "$config" >"$web_apt_config"
  : >"$apt_dir/sources.list"
  changed=1
fi
if [ $changed -eq 1 ] || ! APT_CONFIG=$web_apt_config apt-get source --print-uris -q zlib >/dev/null 2>&1; then
  echo "Reading Debian's source package lists into $apt_dir"
  APT_CONFIG=$web_apt_config apt-get -o DPkg::Lock::Timeout=900 update -q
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
