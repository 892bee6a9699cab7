#!/usr/bin/env bash
# Instructions executed by Trackfuse's start-up against a minimal frameless Qt window, counted
# by callgrind: steadier than times on a shared machine. Threads are counted together, so work
# moved to another thread counts as before; bench/startup.sh shows what that gains in time.
# Usage: bench/startup_instructions.sh [build-dir]   (runs on a private Xvfb display)
set -euo pipefail
# start_xvfb, shared with the other start-up benchmark.
. "$(dirname "$(realpath "$0")")/xvfb_common.sh"
build=${1:-build}
cmake --build "$build" --target startup_trackfuse startup_minimal > /dev/null
out=$(mktemp -d)
start_xvfb "$out"
count() {
    # A process forked on the way (the session bus's launcher) writes a file of its own; the
    # program's is the one named after the process valgrind runs in.
    valgrind --tool=callgrind --dump-instr=no --callgrind-out-file="$out/$1.%p" \
        "$build/bench/$1" > /dev/null 2>&1 &
    local pid=$!
    wait "$pid"
    sed -n 's/^totals: //p' "$out/$1.$pid"
}
minimal=$(count startup_minimal)
trackfuse=$(count startup_trackfuse)
python3 -c "import sys; m, t = int(sys.argv[1]), int(sys.argv[2]); print(f'instructions minimal {m/1e6:.1f} M, trackfuse {t/1e6:.1f} M, ratio {t/m:.2f}x')" "$minimal" "$trackfuse"
