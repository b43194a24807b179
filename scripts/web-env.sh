# Sourced by the browser build's scripts: the environment Debian's emscripten needs.
# emcc's JavaScript optimiser loads Debian's acorn, which a node that is not Debian's own (another
# vendor's package) does not find by itself.
acorn_package=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
if [ -n "$acorn_package" ]; then
  NODE_PATH=$(dirname "$(dirname "$acorn_package")")${NODE_PATH:+:$NODE_PATH}
  export NODE_PATH
fi
# Source packages are fetched with the build's own apt configuration (scripts/web-setup.sh writes
# it); the machine's package sources stay as they are.
web_apt_config=$PWD/build-web/apt/apt.conf
