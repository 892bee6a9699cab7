#!/usr/bin/env bash
# The seamless MP3 join (trackfuse-cmd --mp3-seamless):
# 1. against `cat` written beside its output, flushed, renamed and the folder flushed (as
#    trackfuse-cmd does) on COUNT copies of one 20 MiB lame file (100 by default, about 2 GiB),
#    run in turns, the median of each pair's ratio;
#    and how many frames each junction encodes again (ffmpeg frame checksums of a join of five
#    of the files, against the file's own);
# 2. a mixed list, MIXED files of MINUTES minutes (10 and 10 by default), every second one at
#    48 kHz instead of 44.1, against ffmpeg's concat filter encoding everything again (the only
#    other way to a file that plays right);
# 3. peak memory (maximum resident set) on a 10-hour file and on 32,767 one-second files.
# Scale with SEAMLESS_BENCH_COUNT, SEAMLESS_BENCH_MIXED, SEAMLESS_BENCH_MINUTES; leave parts out
# with SEAMLESS_BENCH_SKIP="cat mixed memory" (any of the three words).
# Usage: bench/seamless.sh [path/to/trackfuse-cmd] [runs]
set -euo pipefail
. "$(dirname "$(realpath "$0")")/mp3_bench_common.sh"

cmd=$(realpath "${1:-build/trackfuse-cmd}")
runs=${2:-3}
count=${SEAMLESS_BENCH_COUNT:-100}
mixed=${SEAMLESS_BENCH_MIXED:-10}
minutes=${SEAMLESS_BENCH_MINUTES:-10}
skip=" ${SEAMLESS_BENCH_SKIP:-} "
bench_start trackfuse-seamless hyperfine jq lame ffmpeg python3
touch "$work/summary"

# glide SECONDS RATE OUT.wav: a stereo sweep lame can encode, not a steady tone.
glide() {
    ffmpeg -v error -y -f lavfi -i "aevalsrc=0.5*sin(2*PI*(300*t+20*t*t/$1*60)):s=$2:d=$1" \
        -ac 2 "$3"
}

peak() {
    local label=$1
    shift
    /usr/bin/time -f '%M' -o "$work/peak" "$cmd" "$@" >/dev/null
    echo "$label: peak memory $(cat "$work/peak") KiB" | tee -a "$work/summary"
}

if [[ $skip != *" cat "* ]]; then
    # One lame file at 320 kbps of about 9 minutes: 20 MiB.
    glide 525 44100 "$work/glide.wav"
    lame --quiet -b 320 --tt "Bench" "$work/glide.wav" "$work/one.mp3"
    rm "$work/glide.wav"
    mkdir "$work/in"
    files=()
    for ((i = 0; i < count; i++)); do
        files+=("$(printf '%s/in/part %03d.mp3' "$work" "$i")")
        cp "$work/one.mp3" "${files[-1]}"
    done
    write_script "$work/seamless.mp3" "${files[@]}" >"$work/seamless.bat"
    # The two in turns, each pair in the other order than the last, so that both meet the same
    # load and neither always replaces what the other has just written. cat writes beside its
    # output, flushes, renames and flushes the folder, as trackfuse-cmd does.
    "$cmd" --mp3-seamless "$work/seamless.bat" >/dev/null # warm-up: the sources into the cache
    : >"$work/times"
    for ((i = 0; i < runs; i++)); do
        order=(seamless cat)
        ((i % 2)) && order=(cat seamless)
        for side in "${order[@]}"; do
            if [ "$side" = seamless ]; then
                /usr/bin/time -a -o "$work/times" -f "seamless %e %U %S" \
                    "$cmd" --mp3-seamless "$work/seamless.bat" >/dev/null
            else
                /usr/bin/time -a -o "$work/times" -f "cat %e %U %S" bash -c \
                    'cat "$1"/in/*.mp3 > "$1/cat.tmp" && sync "$1/cat.tmp" && mv "$1/cat.tmp" "$1/cat.mp3" && sync "$1"' \
                    _ "$work"
            fi
        done
    done
    python3 - "$count" "$work/times" <<'PY' | tee -a "$work/summary"
import statistics, sys
count, path = sys.argv[1:]
runs = {"seamless": [], "cat": []}
for line in open(path):
    side, wall, user, system = line.split()
    runs[side].append((float(wall), float(user) + float(system)))
pairs = list(zip(runs["seamless"], runs["cat"]))
wall = statistics.median(s[0] / c[0] for s, c in pairs)
cpu = statistics.median(s[1] for s, c in pairs)
print(f"{count} x 20 MiB, {len(pairs)} pairs in turns: seamless median "
      f"{statistics.median(s[0] for s, _ in pairs):.2f} s, cat+sync+mv+sync median "
      f"{statistics.median(c[0] for _, c in pairs):.2f} s, median ratio {wall:.2f} "
      f"(seamless processor time {cpu:.2f} s)")
PY
    rm -rf "$work/in" "$work"/seamless.mp3 "$work"/cat.mp3

    # Frames made again per junction, on five copies.
    write_script "$work/five.mp3" "$work/one.mp3" "$work/one.mp3" "$work/one.mp3" \
        "$work/one.mp3" "$work/one.mp3" >"$work/five.bat"
    "$cmd" --mp3-seamless "$work/five.bat" >/dev/null
    sums() { ffmpeg -v error -i "$1" -map 0:a -c copy -f framemd5 - | grep -v '^#' | cut -d, -f6; }
    sums "$work/one.mp3" | sort -u >"$work/own"
    sums "$work/five.mp3" >"$work/joined"
    made=$(grep -cvxFf "$work/own" "$work/joined" || true)
    echo "frames encoded again: $made at 4 junctions, of $(wc -l <"$work/joined") frames" |
        tee -a "$work/summary"
    rm -f "$work"/*.mp3
fi

if [[ $skip != *" mixed "* ]]; then
    # Every second file at 48 kHz: those are converted whole; the rest keep their frames.
    inputs=()
    for ((i = 0; i < mixed; i++)); do
        rate=$((i % 2 ? 48000 : 44100))
        glide $((minutes * 60)) "$rate" "$work/m.wav"
        lame --quiet -b 128 "$work/m.wav" "$work/mixed $i.mp3"
        inputs+=("$work/mixed $i.mp3")
    done
    rm "$work/m.wav"
    write_script "$work/mixed-out.mp3" "${inputs[@]}" >"$work/mixed.bat"
    ffargs=() graph=""
    for ((i = 0; i < mixed; i++)); do
        ffargs+=(-i "'${inputs[i]}'")
        graph+="[$i:a]"
    done
    graph+="concat=n=$mixed:v=0:a=1[out]"
    hyperfine --style basic --runs "$runs" --export-json "$work/mixed.json" \
        --command-name "trackfuse-cmd --mp3-seamless" "'$cmd' --mp3-seamless '$work/mixed.bat'" \
        --command-name "ffmpeg concat filter" \
        "ffmpeg -v error -y ${ffargs[*]} -filter_complex '$graph' -map '[out]' -c:a libmp3lame -b:a 128k '$work/ffmpeg.mp3'"
    jq -r --arg n "$mixed" --arg m "$minutes" '
        (.results[0].median) as $t | (.results[1].median) as $f |
        "\($n) x \($m) min, half at 48 kHz: seamless median \($t * 1000 | floor) ms, ffmpeg concat filter median \($f * 1000 | floor) ms, ratio \(($t / $f) * 1000 | round / 1000)"' \
        "$work/mixed.json" | tee -a "$work/summary"
    rm -f "$work"/*.mp3
fi

if [[ $skip != *" memory "* ]]; then
    # A 10-hour file: a lame file of 10 minutes, then 59 times its frames again (the same
    # encoding without its header frame), so its header frame's delay and padding hold.
    glide 600 44100 "$work/g.wav"
    lame --quiet -b 128 "$work/g.wav" "$work/ten.head"
    lame --quiet -t -b 128 "$work/g.wav" "$work/ten.part"
    rm "$work/g.wav"
    { cat "$work/ten.head"; for ((i = 1; i < 60; i++)); do cat "$work/ten.part"; done; } \
        >"$work/ten hours.mp3"
    rm "$work/ten.part" "$work/ten.head"
    write_script "$work/ten-out.mp3" "$work/ten hours.mp3" "$work/ten hours.mp3" >"$work/ten.bat"
    peak "two 10-hour files, seamless join" --mp3-seamless "$work/ten.bat"
    rm -f "$work"/*.mp3

    # 32,767 one-second files (links to one), every junction made again.
    glide 1 44100 "$work/g.wav"
    lame --quiet -b 64 "$work/g.wav" "$work/small.mp3"
    mkdir "$work/small"
    python3 -c '
import os, sys
for i in range(32767):
    os.link(sys.argv[1], os.path.join(sys.argv[2], "track %05d.mp3" % i))' \
        "$work/small.mp3" "$work/small"
    write_script "$work/many.mp3" "$work"/small/*.mp3 >"$work/many.bat"
    start=$(date +%s)
    peak "32,767 files, seamless join" --mp3-seamless "$work/many.bat"
    echo "32,767 files, seamless join: $(($(date +%s) - start)) s" | tee -a "$work/summary"
fi

echo
cat "$work/summary"
