#!/usr/bin/env bash
# Plays in a real window under a private Xvfb for SECONDS, clicking board cells of level 1
# with xdotool, then closes the window as a player would (the window manager's close: SDL's
# quit event), and prints the program's peak memory as /usr/bin/time measured it.
#
#   bench/play_window.sh PROGRAM SECONDS [ARGUMENTS...]
#
# PROGRAM is the game (e.g. build/release/hosts/tavrona, given --level 1 and a --store in
# ARGUMENTS) or the yardstick build/release/bench/bare_gl_window, which opens its window,
# presents one frame and quits at once (the clicks then find no window). Needs Xvfb,
# xdotool and /usr/bin/time (Debian: xvfb, xdotool, time).
set -euo pipefail
program=$1
seconds=$2
shift 2
display=":$((200 + $$ % 500))"
# The screen of a phone-shaped window only, so the X server stays smaller than the game.
Xvfb "$display" -screen 0 480x960x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done
peak=$(mktemp)
DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    /usr/bin/time -f '%M' -o "$peak" "$program" "$@" >/dev/null 2>&1 &
game=$!
end=$((SECONDS + seconds))
# Level 1's board covers x 25..455, y 230..655 of the 480 x 960 window.
while [ "$SECONDS" -lt "$end" ] && kill -0 "$game" 2>/dev/null; do
    DISPLAY="$display" xdotool mousemove $((25 + RANDOM % 430)) $((230 + RANDOM % 425)) \
        click 1 >/dev/null 2>&1 || true
    sleep 0.4
done
DISPLAY="$display" xdotool search --name Tavrona windowclose >/dev/null 2>&1 ||
    kill -TERM "$game" 2>/dev/null || true
wait "$game" || true
echo "peak $(( $(cat "$peak" | tail -1) / 1024 )) MiB"
rm -f "$peak"
