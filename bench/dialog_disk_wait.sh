#!/usr/bin/env bash
# The window's answer to a click right after a file dialog closes, quiet and while a writer
# fills the disk with flushed writes (dd ... conv=fsync), for the program's own dialog against
# Qt's usual one (a new dialog per showing, which writes and flushes its history when it is
# destroyed). Both run on a private Xvfb display with a home folder on the disk being written.
# Usage: bench/dialog_disk_wait.sh [build-dir] [rounds]
set -euo pipefail
build=${1:-build}
rounds=${2:-60}
cmake --build "$build" --target dialog_disk_wait > /dev/null
scratch=$(mktemp -d -p "${TMPDIR:-/var/tmp}" trackfuse-diskwait.XXXXXX)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$scratch/display" > /dev/null 2>&1 &
xvfb=$!
writer=
cleanup() {
    if [ -n "$writer" ]; then kill "$writer" 2>/dev/null; wait "$writer" 2>/dev/null; fi
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
    return 0
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
mkdir -p "$scratch/home/.config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export DISPLAY=:$(cat "$scratch/display") QT_QPA_PLATFORM=xcb HOME="$scratch/home" \
    XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch/runtime"
run() {
    for mode in baseline trackfuse; do
        (cd "$scratch" && "$OLDPWD/$build/bench/dialog_disk_wait" "$mode" "$rounds")
    done
}
echo "quiet disk:"
run | tee "$scratch/quiet"
# The writer fills 256 MiB at a time, flushing each file, over and over until the runs end.
(while :; do dd if=/dev/zero of="$scratch/fill" bs=1M count=256 conv=fsync status=none; done) &
writer=$!
echo "beside dd if=/dev/zero bs=1M count=256 conv=fsync, repeated:"
run | tee "$scratch/busy"
python3 - "$scratch/quiet" "$scratch/busy" <<'PY'
import re, sys
def figures(path):
    out = {}
    for line in open(path):
        mode = line.split()[0]
        out[mode] = [float(v) for v in re.findall(r"(?:p50|p99|max)\s+([\d.]+)", line)]
    return out
quiet, busy = figures(sys.argv[1]), figures(sys.argv[2])
for name, rows in (("quiet", quiet), ("busy", busy)):
    b, t = rows["baseline"], rows["trackfuse"]
    print(f"{name}: answer p99 trackfuse/baseline {t[4] / b[4]:.2f}x, max {t[5] / b[5]:.2f}x; "
          f"stall max trackfuse {t[2]:.1f} ms, baseline {b[2]:.1f} ms")
t = [busy["trackfuse"][i] / max(quiet["trackfuse"][i], 0.01) for i in (3, 4, 5)]
print(f"trackfuse busy/quiet answer: p50 {t[0]:.2f}x, p99 {t[1]:.2f}x, max {t[2]:.2f}x")
PY
