#!/usr/bin/env bash
# Add Folder on a folder of 30,000 files against a plain readdir of the same folder (`ls -f`),
# side by side in one process. Prints the medians and their ratios.
# The baseline runs first, on a fresh heap, where glibc hands the memory of its growing vector of
# names back to the system and faults it in again at every iteration; on a virtual machine whose
# page faults are dear that can cost as much as the reading itself, and the ratios come out
# lower. To compare the work alone, run it with the allocator keeping its memory:
#   GLIBC_TUNABLES=glibc.malloc.mmap_threshold=8000000:glibc.malloc.trim_threshold=64000000
# Usage: bench/addfolder.sh [build-dir]
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target bench_addfolder > /dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/bench_addfolder" --benchmark_format=json --benchmark_out="$out" \
    --benchmark_out_format=json > /dev/null
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))['benchmarks']
median = {r['run_name'].split('/')[0]: r['real_time'] for r in runs if r.get('aggregate_name') == 'median'}
base = median['BM_ReaddirBaseline']
for name in ('BM_ReaddirBaseline', 'BM_ListOrdinaryFiles', 'BM_AddFolder'):
    print(f"{name:22} median {median[name]:8.2f} ms  ratio {median[name] / base:6.1f}x")
PY
