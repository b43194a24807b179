#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations and runs every
# test in both, then the Debian package's and the browser's tests. Tests labelled "xvfb" need a
# real X server and run under xvfb-run. Fails also when the run leaves the working tree other
# than it found it: tests write into temporary folders only.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
tree_before=$(git status --porcelain 2>/dev/null || true)

# intercept_tls_get_addr=0: the leak checker otherwise trips over the GL driver's thread-local storage.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for kind in release asan; do
  scripts/build.sh "$kind"
  dir=build; [ "$kind" = asan ] && dir=build-asan
  echo "== tests ($kind) =="
  (cd "$dir" && ctest --output-on-failure -LE xvfb) || status=1
  if (cd "$dir" && ctest -N -L xvfb | grep -q 'Total Tests: [1-9]'); then
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -L xvfb) || status=1
  fi
done

# The Debian package: built from the release, checked by lintian, installed into a fresh Debian
# root and played there (scripts/package-test.sh; the base root is kept in build/debian-root/).
echo "== tests (Debian package) =="
if package=$(scripts/package.sh); then
  scripts/package-test.sh "$package" || status=1
else
  status=1
fi

# The show in a browser: the page built with emscripten, played and compared with the golden
# frames in headless Chromium and in Firefox ESR, which needs an X server for its WebGL2
# (tests/web). Frames and changed copies of the site go to fresh temporary folders.
echo "== tests (browser) =="
if scripts/web.sh --build-only; then
  PYTHONDONTWRITEBYTECODE=1 xvfb-run -a -s "-screen 0 3840x2160x24" /usr/bin/python3 tests/web/browser_test.py \
    build-web/site build/tests/golden/golden_compare tests/golden/frames || status=1
else
  status=1
fi

tree_after=$(git status --porcelain 2>/dev/null || true)
if [ "$tree_after" != "$tree_before" ]; then
  echo "== the run changed the working tree (git status --porcelain, before and after) =="
  diff <(echo "$tree_before") <(echo "$tree_after") || true
  status=1
fi
exit $status
