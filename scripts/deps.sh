#!/usr/bin/env bash
# Installs every Debian package the project builds, runs or tests with.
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
    libpng-dev libjpeg62-turbo-dev libfreetype-dev libstb-dev
    openjdk-17-jdk-headless
    libsdl2-dev libsdl2-mixer-dev libgl-dev libgles-dev libegl-dev
    xvfb xauth
    python3-cairo python3-freetype lame vorbis-tools libjpeg-turbo-progs
    fonts-comfortaa fonts-dejavu-core
)

if $fuzz; then
    packages+=(clang libclang-rt-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
