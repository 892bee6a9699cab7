#!/usr/bin/env bash
# Start-up time of Trackfuse's main window against a minimal frameless Qt window. The two
# programs are started in turns, so that both meet the same load on a shared machine; the
# medians and their ratio are printed.
# Usage: bench/startup.sh [build-dir] [runs]   (runs on a private Xvfb display)
set -euo pipefail
build=${1:-build}
runs=${2:-40}
cmake --build "$build" --target startup_trackfuse startup_minimal > /dev/null
work=$(mktemp -d)
# Xvfb names its display on the descriptor once it accepts clients.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
read -r -u "$displayfd" number
export DISPLAY=:$number QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work
python3 - "$build/bench/startup_minimal" "$build/bench/startup_trackfuse" "$runs" <<'PY'
import statistics, subprocess, sys, time
minimal, trackfuse, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
times = {minimal: [], trackfuse: []}
for i in range(5 + runs):
    # Each round in the other order than the last.
    for program in ((minimal, trackfuse) if i % 2 else (trackfuse, minimal)):
        start = time.perf_counter()
        subprocess.run([program], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if i >= 5:  # the first rounds warm the caches
            times[program].append(time.perf_counter() - start)
m = statistics.median(times[minimal])
t = statistics.median(times[trackfuse])
print(f"median of {runs} starts: minimal {m * 1000:.1f} ms, trackfuse {t * 1000:.1f} ms, ratio {t / m:.2f}x")
PY
