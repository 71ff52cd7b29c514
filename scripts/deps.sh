#!/usr/bin/env bash
# Installs every Debian package the project builds, runs or tests with, and the browser
# test's one npm package (tests/web, at the version its package-lock.json pins).
# Only what is missing is installed; the package lists are refreshed first when needed.
# With --fuzz, also what the fuzzers need (clang with libFuzzer and the sanitizers'
# runtimes, and llvm-symbolizer for readable reports); scripts/fuzz.sh asks for it.
set -euo pipefail

fuzz=false
for arg in "$@"; do
    case $arg in
    --fuzz) fuzz=true ;;
    *)
        echo "usage: scripts/deps.sh [--fuzz]" >&2
        exit 2
        ;;
    esac
done

packages=(
    build-essential cmake ninja-build pkg-config clang-format python3
    rapidjson-dev libgtest-dev libgmock-dev libbenchmark-dev
    libpng-dev libjpeg62-turbo-dev libfreetype-dev libstb-dev libopenal-dev
    openjdk-17-jdk-headless
    libsdl2-dev libsdl2-mixer-dev libgl-dev libgles-dev libegl-dev
    xvfb xauth
    python3-cairo python3-freetype lame vorbis-tools libjpeg-turbo-progs
    fonts-comfortaa fonts-dejavu-core
    emscripten chromium
)
# The browser test's npm: the machine's own where it has one (Debian's would replace it).
if ! command -v npm >/dev/null; then
    packages+=(npm)
fi

if $fuzz; then
    packages+=(clang libclang-rt-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "deps: installing ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core drives Debian's chromium (it downloads no browser of its own).
# node_modules/.installed-lock is the lock file of the last install there.
web_tests="$(dirname "$0")/../tests/web"
if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock"; then
    echo "deps: installing the browser test's npm packages"
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error &&
        cp package-lock.json node_modules/.installed-lock)
fi
