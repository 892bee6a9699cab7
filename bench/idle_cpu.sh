#!/usr/bin/env bash
# The program's CPU use while idle: start it under Xvfb, let it settle, then read its user and
# system time over a window of seconds. Every timer should have stopped by then.
#   bench/idle_cpu.sh [path/to/trackfuse] [settle seconds] [measured seconds]
set -euo pipefail
program=${1:-build/trackfuse}
settle=${2:-3}
window=${3:-10}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    [[ -n "${app:-}" ]] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
app=$!
sleep "$settle"

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
# A running 10 ms timer wakes the process about 100 times a second even when each tick costs
# less than a clock tick, so the wake-ups are counted as well.
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$app/status"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
woke=$(wakeups)
sleep "$window"
after=$(ticks)
used=$((after - before))
woken=$(($(wakeups) - woke))
awk -v t="$used" -v hz="$hz" -v w="$window" -v n="$woken" \
    'BEGIN { printf "idle over %d s: %d clock ticks = %.3f s CPU = %.2f%% of one core; %d wake-ups (%.1f/s)\n", w, t, t / hz, 100 * t / hz / w, n, n / w }'
