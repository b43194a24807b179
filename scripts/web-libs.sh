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
# configuration (scripts/web-setup.sh); prints its folder.
fetch() {
  local name=$1 pinned=$2 dir=$cache/src/$1
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    # An installed version the archive no longer has (superseded by an update of the same
    # upstream release) falls back to the versions the archive lists.
    local package=${pinned%%=*} version
    for version in "${pinned#*=}" $(APT_CONFIG=$web_apt_config apt-cache showsrc "$package" |
                                       awk '/^Version:/ { print $2 }'); do
      (cd "$dir" && APT_CONFIG=$web_apt_config apt-get source -q "$package=$version" >&2) && break
      rm -rf "${dir:?}"/*
    done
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
  work=$cache/work/$name
  rm -rf "$work"
  case $name in
    zlib)
      cp -a "$src" "$work"
      (cd "$work" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
        emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null) ;;
    libpng)
      emcmake cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
      cmake --build "$work" --target install >/dev/null ;;
    libjpeg)
      # Its type-size check reads the size out of the compiled test, which emcc's output does not
      # hold: wasm32's sizes are given.
      emcmake cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 >/dev/null
      cmake --build "$work" --target install >/dev/null ;;
    libopenmpt)
      # Its config.sub does not know the emscripten triple; the music needs none of the optional
      # codecs (the show's module is plain XM).
      cp -a "$src" "$work"
      (cd "$work" && CFLAGS="$flags" CXXFLAGS="$flags -fexceptions" LDFLAGS="-fexceptions" \
        emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" --disable-shared --enable-static \
          --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
          --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
          --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile --without-flac >/dev/null &&
        emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null) ;;
  esac
  rm -rf "$work"
  stamp "$name" "$pinned"
done
echo "WebAssembly libraries in $prefix"
