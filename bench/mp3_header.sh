#!/usr/bin/env bash
# What --mp3-header costs. One 20 MiB MP3 is encoded with lame and copied 100 times; the same
# merge script joins them with the header mend on and off, in turns, and the median of the
# pairs' ratios is printed; again with sources whose header frames cannot be trusted. Then the peak memory (maximum resident set, from
# /usr/bin/time -v) with the mend on and off for a 10-hour file (frames of the same encoding
# repeated) joined with a short one, and for 32,767 small MP3 files.
# Needs about 5 GiB free beside $TMPDIR.
# Usage: bench/mp3_header.sh [path/to/trackfuse-cmd] [runs]
set -euo pipefail
# write_script and bench_start, shared with the other MP3 benchmarks.
. "$(dirname "$(realpath "$0")")/mp3_bench_common.sh"

cmd=$(realpath "${1:-build/trackfuse-cmd}")
runs=${2:-9}
bench_start trackfuse-mp3bench lame ffmpeg ffprobe python3
cd "$work"

# About 20 MiB: 530 s at 320 kbps, a tone with noise so the encoder has work to keep.
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=530" -f lavfi \
    -i "anoisesrc=duration=530:amplitude=0.05" -filter_complex amix=inputs=2 -ac 2 tone.wav
lame --quiet -b 320 tone.wav big.mp3
rm tone.wav
ffmpeg -v error -f lavfi -i "sine=frequency=660:duration=1" -ac 2 short.wav
lame --quiet -b 128 short.wav short.mp3

# compare LABEL SCRIPT: the script with the mend on and off, run in turns so that both meet the
# same load, and the median of each pair's ratio, for the wall time and the processor time.
compare() {
    local label=$1 script=$2 i
    "$cmd" --mp3-header "$script" >/dev/null # warm-up: the sources into the page cache
    : >times
    for ((i = 0; i < runs; i++)); do
        # Each pair in the other order than the last: the second run of a pair replaces an
        # output the first has just written, and neither mode should always be second.
        local order=(on off)
        ((i % 2)) && order=(off on)
        for mode in "${order[@]}"; do
            if [ "$mode" = on ]; then
                /usr/bin/time -a -o times -f "on %e %U %S" "$cmd" --mp3-header "$script" >/dev/null
            else
                /usr/bin/time -a -o times -f "off %e %U %S" "$cmd" "$script" >/dev/null
            fi
        done
    done
    python3 - "$label" times <<'PY' | tee -a summary
import statistics, sys
label, path = sys.argv[1:]
runs = {"on": [], "off": []}
for line in open(path):
    mode, wall, user, system = line.split()
    runs[mode].append((float(wall), float(user) + float(system)))
def median(mode, field):
    return statistics.median(run[field] for run in runs[mode])
def ratio(field):
    return statistics.median(on[field] / max(off[field], 0.001) for on, off in zip(runs["on"], runs["off"]))
print(f"{label}: mend on median {median('on', 0) * 1000:.0f} ms, off {median('off', 0) * 1000:.0f} ms, "
      f"ratio {ratio(0):.3f}; processor time on {median('on', 1) * 1000:.0f} ms, "
      f"off {median('off', 1) * 1000:.0f} ms, ratio {ratio(1):.3f} (medians of {len(runs['on'])} pairs)")
PY
}

mkdir hundred
for ((i = 0; i < 100; i++)); do cp big.mp3 "$(printf 'hundred/track %03d.mp3' "$i")"; done
write_script "$work/hundred.mp3" hundred/*.mp3 >hundred.bat
compare "100 x 20 MiB" hundred.bat
# Cut short by 1000 bytes each, their header frames no longer agree with them, and every
# frame is read: what sources without a trustworthy header cost.
for source in hundred/*.mp3; do truncate -s -1000 "$source"; done
compare "100 x 20 MiB, every frame read" hundred.bat
rm -rf hundred hundred.mp3

# peak LABEL SCRIPT: maximum resident set in KiB with the mend on and off.
peak() {
    local label=$1 script=$2 on off
    on=$(/usr/bin/time -v "$cmd" --mp3-header "$script" 2>&1 >/dev/null |
        awk -F': ' '/Maximum resident/ {print $2}')
    off=$(/usr/bin/time -v "$cmd" "$script" 2>&1 >/dev/null |
        awk -F': ' '/Maximum resident/ {print $2}')
    echo "$label: peak memory mend on $on KiB, off $off KiB" | tee -a summary
}

# Ten hours: the big file's frames after its header frame, repeated behind the whole file.
header_end=$(ffprobe -v error -select_streams a -show_entries packet=pos -read_intervals '%+#1' \
    -of default=nw=1:nk=1 big.mp3 | head -1)
tail -c +$((header_end + 1)) big.mp3 >frames.raw
{
    cat big.mp3
    for ((i = 1; i < 68; i++)); do cat frames.raw; done
} >long.mp3
rm frames.raw
write_script "$work/long-out.mp3" long.mp3 short.mp3 >long.bat
hours=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 long.mp3)
peak "$(awk -v s="$hours" 'BEGIN {printf "%.1f", s / 3600}') hours ($(($(stat -c %s long.mp3) >> 20)) MiB) + 1 s" \
    long.bat
"$cmd" --mp3-header long.bat >/dev/null
echo "ffprobe reads the 10-hour join as $(ffprobe -v error -show_entries format=duration \
    -of default=nw=1:nk=1 long-out.mp3) s" | tee -a summary
rm -f long.mp3 long-out.mp3

mkdir small
for ((i = 0; i < 32767; i++)); do
    printf -v file 'small/track %05d.mp3' "$i"
    cp short.mp3 "$file"
done
write_script "$work/small.mp3" small/*.mp3 >small.bat
peak "32,767 files of $(stat -c %s short.mp3) bytes" small.bat
compare "32,767 small files" small.bat

echo
cat summary
