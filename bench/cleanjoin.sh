#!/usr/bin/env bash
# The clean MP3 join (trackfuse-cmd --mp3-clean) against `cat` of the same files, and in the same
# hyperfine run ffmpeg's concat demuxer (`ffmpeg -f concat -safe 0 -i LIST -c copy`) against the
# same `cat`; ratios of medians. The inputs are 100 copies of one 20 MiB lame file (about 2 GiB;
# needs about 8 GiB free beside $TMPDIR). trackfuse-cmd flushes its output before it renames it
# into place, so `cat` and ffmpeg are followed by `sync OUT` to do the same.
# Then the clean join's peak memory (maximum resident set) on a 10-hour file and on 32,767
# small files, beside a plain join's of the same script.
# Then a file of 2.8 million runs of frames split by single junk bytes: the clean join against
# `cat` + `sync`, and its peak memory beside that of the same frames unbroken
# (TRACKFUSE_BENCH_RUNS sets another number of runs).
# TRACKFUSE_BENCH_HUGE=0 leaves out the 2 GiB comparison and measures memory only.
# Usage: bench/cleanjoin.sh [path/to/trackfuse-cmd] [runs]
set -euo pipefail
# write_script and bench_start, shared with the other MP3 benchmarks.
. "$(dirname "$(realpath "$0")")/mp3_bench_common.sh"

cmd=$(realpath "${1:-build/trackfuse-cmd}")
runs=${2:-5}
bench_start trackfuse-cleanjoin hyperfine jq lame ffmpeg python3

# tone SECONDS OUT.wav: a stereo tone lame can encode.
tone() {
    ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=$1" -ac 2 -ar 44100 "$2"
}

# peak LABEL ARGS...: the maximum resident set of one trackfuse-cmd run, in KiB.
peak() {
    local label=$1
    shift
    /usr/bin/time -f '%M' -o "$work/peak" "$cmd" "$@" >/dev/null
    echo "$label: peak memory $(cat "$work/peak") KiB" | tee -a "$work/summary"
}

if [ "${TRACKFUSE_BENCH_HUGE:-1}" != 0 ]; then
    # 100 x 20 MiB: one lame file at 320 kbps of about 9 minutes, with its tags and header frame.
    tone 525 "$work/tone.wav"
    lame --quiet -b 320 --tt "Bench" "$work/tone.wav" "$work/one.mp3"
    rm "$work/tone.wav"
    mkdir "$work/in"
    files=()
    for ((i = 0; i < 100; i++)); do
        files+=("$(printf '%s/in/part %03d.mp3' "$work" "$i")")
        cp "$work/one.mp3" "${files[-1]}"
    done
    write_script "$work/clean.mp3" "${files[@]}" >"$work/clean.bat"
    for file in "${files[@]}"; do printf "file '%s'\n" "$file"; done >"$work/list.txt"

    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/join.json" \
        --command-name "trackfuse-cmd --mp3-clean" "'$cmd' --mp3-clean '$work/clean.bat'" \
        --command-name "cat" "cat '$work'/in/*.mp3 > '$work/cat.mp3' && sync '$work/cat.mp3'" \
        --command-name "ffmpeg concat" \
        "ffmpeg -v error -y -f concat -safe 0 -i '$work/list.txt' -c copy '$work/ffmpeg.mp3' && sync '$work/ffmpeg.mp3'"
    jq -r '
        (.results[0].median) as $t | (.results[1].median) as $c | (.results[2].median) as $f |
        "100 x 20 MiB: clean join median \($t * 1000 | floor) ms, cat median \($c * 1000 | floor) ms, ratio \(($t / $c) * 1000 | round / 1000)",
        "100 x 20 MiB: ffmpeg concat median \($f * 1000 | floor) ms, cat median \($c * 1000 | floor) ms, ratio \(($f / $c) * 1000 | round / 1000)"' \
        "$work/join.json" | tee -a "$work/summary"
    rm -rf "$work/in" "$work"/*.mp3
fi

# A 10-hour file: a bare 128 kbps stream (no tag, no header frame) repeated, so it is one whole
# stream of about 1.4 million frames.
tone 600 "$work/tone.wav"
lame --quiet -t -b 128 "$work/tone.wav" "$work/ten.part"
rm "$work/tone.wav"
for ((i = 0; i < 60; i++)); do cat "$work/ten.part"; done >"$work/ten hours.mp3"
rm "$work/ten.part"
write_script "$work/ten-out.mp3" "$work/ten hours.mp3" >"$work/ten.bat"
peak "10-hour file, plain join" "$work/ten.bat"
peak "10-hour file, clean join" --mp3-clean "$work/ten.bat"
rm -f "$work"/*.mp3

# 32,767 small files, each one second: links to one file, made in one process, since a program
# per link takes minutes on a busy machine.
tone 1 "$work/tone.wav"
lame --quiet -b 64 "$work/tone.wav" "$work/small.mp3"
mkdir "$work/small"
python3 -c '
import os, sys
for i in range(32767):
    os.link(sys.argv[1], os.path.join(sys.argv[2], "track %05d.mp3" % i))' \
    "$work/small.mp3" "$work/small"
write_script "$work/many.mp3" "$work"/small/*.mp3 >"$work/many.bat"
peak "32,767 files, plain join" "$work/many.bat"
peak "32,767 files, clean join" --mp3-clean "$work/many.bat"

rm -rf "$work/small" "$work"/*.mp3

# 2.8 million runs: 8 kbps frames of 72 or 73 bytes (MPEG-2.5 at 8 kHz), the stream's first
# four whole, then a junk byte after every second frame (about 400 MiB), and the same frames
# without the junk. A frame alone between junk bytes is junk itself, as decoders take it.
ffmpeg -v error -y -f lavfi -i "sine=frequency=300:duration=60" -ac 1 -ar 8000 "$work/tone.wav"
lame --quiet -t -b 8 --resample 8 "$work/tone.wav" "$work/low.part"
rm "$work/tone.wav"
python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
frames, at = [], 0
while at + 4 <= len(data):
    length = 72 + ((data[at + 2] >> 1) & 1)
    frames.append(data[at:at + length])
    at += length
frames = frames[:len(frames) // 2 * 2]
pairs = [frames[i] + frames[i + 1] for i in range(0, len(frames), 2)]
runs = int(sys.argv[4])
with open(sys.argv[2], "wb") as split, open(sys.argv[3], "wb") as whole:
    split.write(pairs[0] + pairs[1])
    whole.write(pairs[0] + pairs[1])
    for start in range(0, runs, len(pairs)):
        part = pairs[:min(len(pairs), runs - start)]
        split.write(b"\x01".join(part) + b"\x01")
        whole.write(b"".join(part))' "$work/low.part" "$work/runs.mp3" "$work/whole.mp3" \
    "${TRACKFUSE_BENCH_RUNS:-2800000}"
rm "$work/low.part"
write_script "$work/runs-out.mp3" "$work/runs.mp3" >"$work/runs.bat"
write_script "$work/whole-out.mp3" "$work/whole.mp3" >"$work/whole.bat"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/runs.json" \
    --command-name "trackfuse-cmd --mp3-clean, 2.8 million runs" "'$cmd' --mp3-clean '$work/runs.bat'" \
    --command-name "cat" "cat '$work/runs.mp3' > '$work/cat.mp3' && sync '$work/cat.mp3'"
jq -r '
    (.results[0].median) as $t | (.results[1].median) as $c |
    "2.8 million runs: clean join median \($t * 1000 | floor) ms, cat median \($c * 1000 | floor) ms, ratio \(($t / $c) * 1000 | round / 1000)"' \
    "$work/runs.json" | tee -a "$work/summary"
peak "2.8 million runs split by junk bytes, clean join" --mp3-clean "$work/runs.bat"
peak "the same frames in one run, clean join" --mp3-clean "$work/whole.bat"

echo
cat "$work/summary"
