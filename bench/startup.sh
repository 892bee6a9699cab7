#!/usr/bin/env bash
# Start-up time of Trackfuse's main window against a minimal frameless Qt window, side by side.
# Usage: bench/startup.sh [build-dir]   (runs on a private Xvfb display)
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target startup_trackfuse startup_minimal > /dev/null
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
hyperfine -N --warmup 5 --runs 40 --export-json /tmp/trackfuse-startup.json \
    "$build/bench/startup_minimal" "$build/bench/startup_trackfuse"
python3 - <<'PY'
import json, statistics
r = json.load(open('/tmp/trackfuse-startup.json'))['results']
m = [statistics.median(x['times']) for x in r]
print(f"median minimal {m[0]*1000:.1f} ms, trackfuse {m[1]*1000:.1f} ms, ratio {m[1]/m[0]:.2f}x")
PY
