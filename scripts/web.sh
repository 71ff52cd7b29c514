#!/usr/bin/env bash
# Builds the browser build and serves it on this machine.
#
#   scripts/web.sh [--build-only] [--assets PRESET] [--port N]
#
# The page, tavrona.js, tavrona.wasm and tavrona.data land in build/web/. The asset tree
# packed into the data file is a desktop build's (its tools run on this machine): the
# release preset's unless --assets names another that is configured or can be (test.sh
# passes its own). Without --build-only the page is then served on http://127.0.0.1:PORT/
# (8080 unless --port says) until Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
assets=release
port=8080
while [ $# -gt 0 ]; do
    case $1 in
    --build-only) build_only=true ;;
    --assets)
        assets=${2:?--assets needs a preset}
        shift
        ;;
    --port)
        port=${2:?--port needs a number}
        shift
        ;;
    *)
        echo "usage: scripts/web.sh [--build-only] [--assets PRESET] [--port N]" >&2
        exit 2
        ;;
    esac
    shift
done
case $port in
'' | *[!0-9]*)
    echo "web: --port takes a number, not '$port'" >&2
    exit 2
    ;;
esac

scripts/deps.sh

# The desktop asset tree (and the Ogg copies of the effects beside it).
cmake --preset "$assets" >/dev/null
cmake --build --preset "$assets" --target assets/all

# Debian's emscripten runs its JavaScript tools with node and finds their modules here.
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DTAVRONA_WEB_ASSETS="$PWD/build/$assets/assets"
cmake --build --preset web
echo "web: the page is build/web/index.html" \
    "($(du -h build/web/tavrona.wasm | cut -f1) wasm, $(du -h build/web/tavrona.data | cut -f1) data)"

if $build_only; then
    exit 0
fi
echo "web: serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
