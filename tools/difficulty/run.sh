#!/bin/sh
# Plays the level catalogue with the level bot (greedy and random, 20 runs a level, seeds
# from 1) from an existing build, then draws the win-rate curve. Builds nothing.
#
#   tools/difficulty/run.sh BUILD_DIR [OUT.png]
#
# BUILD_DIR is a built tree (hosts/tavrona and its assets/ in it), e.g. build/release;
# the catalogue played is assets/level/levels.json of this checkout. OUT.png defaults to
# BUILD_DIR/difficulty.png (a picture a tool makes is never committed). The bot plays in
# JOBS worker processes (default: the bot's own, every core it may use); KEEP_JSON=DIR
# keeps its greedy.json and random.json in DIR.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BUILD_DIR [OUT.png]" >&2
    exit 2
fi
if [ ! -d "$1" ]; then
    echo "$0: no folder $1" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
out=${2:-$build/difficulty.png}
bot=$build/hosts/tavrona
levels=$root/assets/level/levels.json
runs=20
jobs=${JOBS:-}
case $jobs in
*[!0-9]* | 0)
    echo "$0: JOBS must be a positive number, not '$jobs'" >&2
    exit 2
    ;;
esac
if [ ! -x "$bot" ] || [ ! -d "$build/assets" ]; then
    echo "$0: no built game in $build (expected hosts/tavrona and assets/)" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for policy in greedy random; do
    if ! "$bot" bot --assets "$build/assets" --levels "$levels" --runs "$runs" --seed 1 \
        --policy "$policy" ${jobs:+--jobs "$jobs"} --json >"$work/$policy.json" \
        2>"$work/$policy.err"; then
        echo "$0: the $policy bot failed:" >&2
        cat "$work/$policy.err" >&2
        exit 1
    fi
done

/usr/bin/python3 "$root/tools/difficulty/plot.py" --greedy "$work/greedy.json" \
    --random "$work/random.json" --output "$out"
if [ -n "${KEEP_JSON:-}" ]; then
    cp "$work/greedy.json" "$work/random.json" "$KEEP_JSON"/
fi
echo "$0: wrote $out"
