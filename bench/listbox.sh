#!/usr/bin/env bash
# The file list with 32,767 entries against a plain QListWidget of the same entries: adding
# them and scrolling through them page by page. Prints the medians and the ratios.
# Usage: bench/listbox.sh [build-dir]
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target bench_listbox > /dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/bench_listbox" --benchmark_format=json --benchmark_out="$out" \
    --benchmark_out_format=json > /dev/null
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))['benchmarks']
median = {r['run_name'].split('/')[0]: r['real_time'] for r in runs if r.get('aggregate_name') == 'median'}
for step in ('BM_Add', 'BM_Scroll'):
    plain = median[f'{step}<QListWidget>']
    ours = median[f'{step}<engine::ListBox>']
    print(f"{step:10} QListWidget {plain:8.2f} ms  ListBox {ours:8.2f} ms  ratio {ours / plain:5.2f}x")
PY
