#!/usr/bin/env bash
# Start-up time of Trackfuse's main window against a minimal frameless Qt window. The two
# programs are started in turns, so that both meet the same load on a shared machine; the
# medians and their ratio are printed.
# Usage: bench/startup.sh [build-dir] [runs]   (runs on a private Xvfb display)
set -euo pipefail
# start_xvfb, shared with the other start-up benchmark.
. "$(dirname "$(realpath "$0")")/xvfb_common.sh"
build=${1:-build}
runs=${2:-40}
cmake --build "$build" --target startup_trackfuse startup_minimal > /dev/null
work=$(mktemp -d)
start_xvfb "$work"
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
