#!/usr/bin/env bash
# CPU used by the running program while the cursor rests over a command button (its hover poll
# ticking every 10 ms) against the time after the cursor has left every button (every poll
# stopped). Reads utime + stime of the process from /proc/<pid>/stat over the same span.
# Usage: bench/idle_cpu_buttons.sh [build-dir] [seconds]   (runs on a private Xvfb display)
set -euo pipefail
build=${1:-build}
span=${2:-10}
cmake --build "$build" --target trackfuse > /dev/null
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
"$build/trackfuse" &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Trackfuse$' | head -1)
sleep 1

ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
measure() { # label
    local before after
    before=$(ticks)
    sleep "$span"
    after=$(ticks)
    awk -v l="$1" -v t=$((after - before)) -v hz="$hz" -v s="$span" \
        'BEGIN { printf "%-34s %5d ticks in %ss = %.2f%% of one core\n", l, t, s, 100 * t / hz / s }'
}

# Over Command3 (16, 40; 81 × 33): its poll runs as long as the cursor stays.
xdotool mousemove --window "$window" 56 56
xdotool mousemove --window "$window" 57 56
sleep 0.5
measure "cursor resting on a button"
# Off the window: the next tick stops the poll; every title-bar poll stopped after start-up.
xdotool mousemove 2 2
sleep 0.5
measure "cursor away, every poll stopped"
