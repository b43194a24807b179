#!/usr/bin/env bash
# Builds the third-party libraries the browser build links (zlib, libpng, libjpeg-turbo,
# libopenmpt) for WebAssembly from Debian's source packages, at the versions the native build
# uses, into build-web/libs/ (a cache: a library already built at its version is not built
# again). Usage: scripts/web-libs.sh [CACHE_DIR]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
. scripts/web-env.sh
cache=$(realpath -m "${1:-build-web/libs}")
prefix=$cache/prefix
mkdir -p "$cache/src" "$cache/work" "$prefix"
jobs=$(nproc)

# The versions of the native build's libraries: pictures decode and music renders the same way.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
sources=(
  "zlib:$(source_of zlib1g-dev)"
  "libpng:$(source_of libpng-dev)"
  "libjpeg:$(source_of libjpeg62-turbo-dev)"
  "libopenmpt:$(source_of libopenmpt-dev)"
)
emcc_version=$(emcc -dumpversion)

# Unpacks a source package into $cache/src/NAME once, fetched with the build's own apt
# configuration (scripts/web-setup.sh); prints its folder. What apt and dpkg-source say goes to
# $cache/src/NAME.log and is shown only when no version could be fetched.
fetch() {
  local name=$1 pinned=$2 dir=$cache/src/$1 log=$cache/src/$1.log
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    local package=${pinned%%=*} wanted=${pinned#*=} version download fetched=
    # Run as root, apt downloads as its own unprivileged user, into a folder that user can write.
    download=$(mktemp -d)
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$download"; fi
    : >"$log"
    # An installed version the archive no longer has (superseded by an update of the same
    # upstream release) falls back to the versions the archive lists.
    for version in "$wanted" $(APT_CONFIG=$web_apt_config apt-cache showsrc "$package" 2>>"$log" |
                                 awk -v w="$wanted" '/^Version:/ && $2 != w { print $2 }'); do
      if (cd "$download" && APT_CONFIG=$web_apt_config apt-get source -q --download-only "$package=$version") \
           >>"$log" 2>&1; then
        fetched=$version
        break
      fi
    done
    if [ -z "$fetched" ]; then
      cat "$log" >&2
      echo "web-libs.sh: no version of the source package $package could be fetched" >&2
      exit 1
    fi
    [ "$fetched" = "$wanted" ] || echo "$package $wanted is no longer in the archive: building $fetched" >&2
    (cd "$dir" && dpkg-source -x "$download"/*.dsc) >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    rm -rf "$download"
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# Runs `build` for a library unless the same version was built by the same compiler already.
built() { [ "$(cat "$cache/$1.stamp" 2>/dev/null)" = "$2 emcc-$emcc_version" ]; }
stamp() { echo "$2 emcc-$emcc_version" >"$cache/$1.stamp"; }

flags="-O2 -ffp-contract=off"

for entry in "${sources[@]}"; do
  name=${entry%%:*} pinned=${entry#*:}
  built "$name" "$pinned" && continue
  echo "== $name ($pinned) for WebAssembly =="
  src=$(fetch "$name" "$pinned")
  work=$cache/work/$name log=$cache/work/$name.log
  rm -rf "$work"
  # What the library's own build says goes to its log, shown when the build fails.
  case $name in
    zlib)
      cp -a "$src" "$work" &&
        (cd "$work" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" &&
          emmake make -j"$jobs" libz.a && emmake make install) ;;
    libpng)
      emcmake cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" &&
        cmake --build "$work" --target install ;;
    libjpeg)
      # Its type-size check reads the size out of the compiled test, which emcc's output does not
      # hold: wasm32's sizes are given.
      emcmake cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DSIZE_T=4 -DUNSIGNED_LONG=4 &&
        cmake --build "$work" --target install ;;
    libopenmpt)
      # Its config.sub does not know the emscripten triple; the music needs none of the optional
      # codecs (the show's module is plain XM).
      cp -a "$src" "$work" &&
        (cd "$work" && CFLAGS="$flags" CXXFLAGS="$flags -fexceptions" LDFLAGS="-fexceptions" \
          emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" --disable-shared --enable-static \
            --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
            --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
            --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile --without-flac &&
          emmake make -j"$jobs" && emmake make install) ;;
  esac >"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "web-libs.sh: building $name for WebAssembly failed; its whole log: $log" >&2
    exit 1
  }
  rm -rf "$work" "$log"
  stamp "$name" "$pinned"
done
echo "WebAssembly libraries in $prefix"
