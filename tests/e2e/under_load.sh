#!/usr/bin/env bash
# Runs an end-to-end test again and again on a loaded machine and counts the passes:
#   bash tests/e2e/under_load.sh RUNS SCRATCH_DIR -- COMMAND...
# The load is two busy loops and a loop that writes 2 GiB files to SCRATCH_DIR with an fsync
# each time, which keeps the disk's queue full. Every process started here ends on the way out.
set -u
runs=$1 scratch=$2
shift 3
mkdir -p "$scratch"
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -f "$scratch"/load.*
}
trap cleanup EXIT
for _ in 1 2; do
    (while :; do :; done) &
    pids+=($!)
done
(while :; do dd if=/dev/zero of="$scratch/load.$BASHPID" bs=1M count=2048 conv=fsync status=none; done) &
pids+=($!)
passed=0
for run in $(seq 1 "$runs"); do
    log="$scratch/run.$run.log"
    if "$@" >"$log" 2>&1; then
        passed=$((passed + 1))
        echo "run $run: passed"
    else
        echo "run $run: FAILED: $(grep -m1 '^FAIL' "$log")"
    fi
done
echo "$passed of $runs passed under load"
[ "$passed" -eq "$runs" ]
