#!/usr/bin/env bash
# Installs what is missing, builds the show for the browser into build-web/ and serves it on a
# local port. Usage: scripts/web.sh [--build-only] [--port N]
# build-web/site/ then holds the page (web/, its title picture and the show's icon), show.js and show.wasm,
# and the data files beside them, with files.json listing them all; build-web/libs/ caches the
# WebAssembly libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1 port=8000
while [ $# -gt 0 ]; do
  case $1 in
    --build-only) serve=0 ;;
    --port) port=$2; shift ;;
    *) echo "usage: $0 [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

scripts/setup.sh
scripts/web-setup.sh
. scripts/web-env.sh

# The data files are the native build's: the content generator and the music are native tools.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target ostrel_data ostrel_music ostrel_icon

scripts/web-libs.sh build-web/libs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF -DOSTREL_BENCHMARKS=OFF \
  -DOSTREL_WEB_LIBS="$PWD/build-web/libs/prefix" >/dev/null
cmake --build build-web --target show

site=build-web/site
mkdir -p "$site/data"
cp web/index.html web/page.js web/show.css build/page/title.jpg "$site/"
cp build/packaging/icons/64x64/apps/ostrel.png "$site/icon.png"
cp build/z3dinit.conf "$site/"
rm -rf "$site/data" && cp -r build/data "$site/data"
# What the page downloads, with the sizes it checks: the program, and the files it puts into the
# show's file system.
(cd "$site" && python3 - <<'PY'
import json, os
entry = lambda path: {"path": path, "size": os.path.getsize(path)}
files = ["z3dinit.conf"] + sorted("data/" + name for name in os.listdir("data"))
json.dump({"program": [entry("show.js"), entry("show.wasm")], "files": [entry(p) for p in files]},
          open("files.json", "w"), indent=1)
PY
)
echo "The show for the browser is in $site"

if [ $serve -eq 1 ]; then
  echo "Serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
