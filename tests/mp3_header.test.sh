#!/usr/bin/env bash
# trackfuse-cmd --mp3-header on real encoder output, checked with real readers: the joined
# output's header frame must make ffprobe, mediainfo and mpg123 read the whole join without a
# warning, and the output must differ from the plain join only inside its first tag (TLEN) and
# that frame. Sources that cannot be described by one header must come out as the plain join.
# Usage: bash mp3_header.test.sh TRACKFUSE CMD
set -euo pipefail
cmd=$2
for tool in lame ffmpeg ffprobe mpg123 mediainfo python3; do
    command -v "$tool" > /dev/null || { echo "FAIL $tool is missing (tools/bootstrap installs it)"; exit 1; }
done
work=$(mktemp -d /tmp/trackfuse-mp3-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
passed=0
failed=0
ok() { echo "ok   $1"; passed=$((passed + 1)); }
bad() { echo "FAIL $1"; failed=$((failed + 1)); }

# Tones of different pitch and length, so every source differs.
tone() { ffmpeg -v error -f lavfi -i "sine=frequency=$2:duration=$3:sample_rate=44100" -ac 2 "$1"; }
tone t1.wav 440 1.5
tone t2.wav 660 1.1
tone t3.wav 330 0.8
encode() { # NAME LAME-ARGS...: one mp3 from each tone, NAME1.mp3 to NAME3.mp3
    local name=$1
    shift
    for i in 1 2 3; do lame --quiet "$@" --tt "$name $i" "t$i.wav" "$name$i.mp3"; done
}
encode cbr -b 128
encode vbr -V 2 --add-id3v2
encode abr --abr 96
encode mono -m m -b 64
encode low -V 4 --resample 22.05
encode crc -p -b 128
for i in 1 2 3; do lame --quiet -V 3 --id3v1-only --tt "v1 $i" "t$i.wav" "v1only$i.mp3"; done
lame --quiet -b 128 t1.wav rates1.mp3
lame --quiet -b 192 t2.wav rates2.mp3
lame --quiet -b 96 --resample 44.1 t3.wav rates3.mp3
lame --quiet -t -b 128 t1.wav bare1.mp3
lame --quiet --resample 22.05 -b 64 t2.wav other2.mp3
# Cut short, as an interrupted download is: its header frame still counts the frames it lost.
head -c -3000 cbr2.mp3 > cut2.mp3
printf 'not audio at all\n' > text.txt

# Hand-made: a VBRI header frame before a stream without one, and junk between frames.
python3 - << 'EOF'
import struct, subprocess
# VBRI: 48 kHz 128 kbps frames are all 384 bytes, so every frame boundary is known.
for i in (1, 2, 3):
    subprocess.run(["lame", "--quiet", "-t", "-b", "128", "--resample", "48", f"t{i}.wav",
                    f"raw{i}.mp3"], check=True)
    audio = open(f"raw{i}.mp3", "rb").read()
    n = len(audio) // 384
    entries = 10
    per = (n + entries - 1) // entries
    table = b"".join(struct.pack(">H", max(0, min(per, n - k * per)) * 384) for k in range(entries))
    frame = bytes([0xFF, 0xFB, 0x94, 0x64]) + bytes(32) + b"VBRI" + struct.pack(
        ">HHHIIHHHH", 1, 1105, 75, len(audio) + 384, n, entries, 1, 2, per) + table
    frame += bytes(384 - len(frame))
    open(f"vbri{i}.mp3", "wb").write(frame + audio)
    # Junk: 300 bytes that start nothing, between frames 5 and 6 of the audio (not in the first
    # source, whose junk would only make readers doubt it is MP3 at all).
    subprocess.run(["lame", "--quiet", "-b", "128", "--resample", "48", f"t{i}.wav",
                    f"cbr48-{i}.mp3"], check=True)
    lame48 = open(f"cbr48-{i}.mp3", "rb").read()
    cut = 384 * 6 if i > 1 else len(lame48)
    open(f"junk{i}.mp3", "wb").write(lame48[:cut] + bytes(range(1, 101)) * 3 + lame48[cut:])
# Large: more than 4 MiB, read beside the copy: a tagged source's start, then the frames of a
# source without tags or header frame, many times over.
head = open("cbr1.mp3", "rb").read()[:-128]
open("large1.mp3", "wb").write(head + open("bare1.mp3", "rb").read() * 200)
EOF

# The script the window writes, run with the mend on; the plain join beside it.
join() { # OUT SOURCES...
    local out=$1
    shift
    local first=1
    : > script.bat
    for source in "$@"; do
        if [ $first = 1 ]; then
            printf 'copy /b "%s" "%s"\r\n' "$source" "$out" >> script.bat
            first=0
        else
            printf 'copy /b "%s"+"%s" "%s"\r\n' "$out" "$source" "$out" >> script.bat
        fi
    done
    "$cmd" --progress --mp3-header script.bat > /dev/null
    cat "$@" > "plain-$out"
}

id3v2_length() { # FILE: the ID3v2 tag's length, 0 without one
    python3 -c '
import sys
d = open(sys.argv[1], "rb").read(10)
if d[:3] != b"ID3": print(0)
else: print(10 + ((d[6] << 21) | (d[7] << 14) | (d[8] << 7) | d[9]) + (10 if d[5] & 0x10 else 0))
' "$1"
}
first_packet() { # FILE: where ffmpeg's first audio packet starts (the header frame is skipped)
    ffprobe -v error -select_streams a -show_entries packet=pos -read_intervals '%+#1' \
        -of default=nw=1:nk=1 "$1" | head -1
}
frame_count() { ffmpeg -v error -i "$1" -map 0:a -c copy -f framemd5 - | grep -vc '^#'; }
duration() { ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1"; }

mended() { # NAME SOURCES...: joined with a rewritten header frame, read right by everyone
    local name=$1
    shift
    local out=$name.mp3
    if ! join "$out" "$@"; then
        bad "$name: trackfuse-cmd failed"
        return
    fi
    local from to diffs
    from=$(id3v2_length "$1")
    to=$(first_packet "plain-$out")
    # The first tag may differ too: its TLEN says the join's length, or is gone.
    diffs=$(cmp -l "plain-$out" "$out" | awk '{print $1 - 1}' || true)
    header_diffs=$(echo "$diffs" | awk -v from="$from" '$1 >= from' || true)
    if [ -z "$header_diffs" ]; then
        bad "$name: the output is the plain join; the header frame was not rewritten"
    elif [ "$(stat -c %s "$out")" != "$(stat -c %s "plain-$out")" ] ||
        [ "$(echo "$diffs" | tail -1)" -ge "$to" ]; then
        bad "$name: bytes outside the first tag and the header frame [0, $to) differ: $(echo "$diffs" | tail -3 | tr '\n' ' ')"
    else
        ok "$name: only the first tag and the header frame [0, $to) differ from the plain join"
    fi

    local warnings
    warnings=$(ffprobe -v warning -show_entries format=duration -of default=nw=1:nk=1 "$out" 2>&1 > /dev/null || true)
    [ -z "$warnings" ] && ok "$name: ffprobe gives no warning" || bad "$name: ffprobe: $warnings"
    warnings=$(mpg123 -t "$out" 2>&1 | grep -iE 'warning|frankenstein|error' || true)
    [ -z "$warnings" ] && ok "$name: mpg123 gives no warning" || bad "$name: mpg123: $warnings"

    # The true length: every frame of the join, inner header frames included (a plain join keeps
    # them, and decoders play them as silence), counted by ffmpeg.
    local rate frames spf
    rate=$(ffprobe -v error -select_streams a -show_entries stream=sample_rate -of default=nw=1:nk=1 "$out")
    spf=1152
    [ "$rate" -lt 32000 ] && spf=576
    frames=$(frame_count "plain-$out")
    local sum=0 source
    for source in "$@"; do sum=$(python3 -c "print($sum + $(duration "$source"))"); done
    if python3 - "$name" "$frames" "$spf" "$rate" "$(duration "$out")" \
        "$(mediainfo --Inform='General;%Duration%' "$out")" "$sum" "$(duration "plain-$out")" << 'EOF'

import sys
name, frames, spf, rate, ffprobe, mediainfo, total, plain = sys.argv[1:]
frame = int(spf) / int(rate)
truth = int(frames) * frame
ok = True
for reader, seconds in (("ffprobe", float(ffprobe)), ("mediainfo", int(mediainfo) / 1000)):
    good = abs(seconds - truth) <= frame + 0.0015
    ok = ok and good
    print(f"{'ok  ' if good else 'FAIL'} {name}: {reader} reads {seconds:.3f} s, the join's "
          f"{frames} frames last {truth:.3f} s (sources alone {float(total):.3f} s, plain join "
          f"read as {float(plain):.3f} s)")
sys.exit(0 if ok else 1)
EOF
    then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
}

as_joined() { # NAME SOURCES...: left as the plain join
    local name=$1
    shift
    if ! join "$name.mp3" "$@"; then
        bad "$name: trackfuse-cmd failed"
    elif cmp -s "$name.mp3" "plain-$name.mp3"; then
        ok "$name: the output is the plain join"
    else
        bad "$name: the output differs from the plain join"
    fi
}

mended cbr cbr1.mp3 cbr2.mp3 cbr3.mp3
mended vbr vbr1.mp3 vbr2.mp3 vbr3.mp3
mended abr abr1.mp3 abr2.mp3 abr3.mp3
mended mono mono1.mp3 mono2.mp3 mono3.mp3
mended low low1.mp3 low2.mp3 low3.mp3
mended crc crc1.mp3 crc2.mp3 crc3.mp3
mended v1only v1only1.mp3 v1only2.mp3 v1only3.mp3
mended rates rates1.mp3 rates2.mp3 rates3.mp3
mended vbri vbri1.mp3 vbri2.mp3 vbri3.mp3
mended junk junk1.mp3 junk2.mp3 junk3.mp3
mended two cbr1.mp3 bare1.mp3
mended large large1.mp3 cbr2.mp3 large1.mp3
mended cut cbr1.mp3 cut2.mp3 cbr3.mp3
mended cutfirst cut2.mp3 cbr1.mp3

as_joined one cbr1.mp3
as_joined headless bare1.mp3 cbr2.mp3 cbr3.mp3
as_joined text cbr1.mp3 text.txt cbr3.mp3
as_joined mixed cbr1.mp3 other2.mp3
as_joined empty text.txt

# A failing join changes nothing, with the mend on as off.
printf 'copy /b "cbr1.mp3" "kept.mp3"\r\ncopy /b "kept.mp3"+"missing.mp3" "kept.mp3"\r\n' > fail.bat
if "$cmd" --mp3-header fail.bat > /dev/null 2>&1; then
    bad "a join with a missing source succeeded"
elif [ -e kept.mp3 ]; then
    bad "a failed join left its output"
else
    ok "a failed join leaves no output"
fi

# Stopped while waiting on its last source, a FIFO, after the MP3 sources were read: exit 3,
# no output and nothing left beside it.
mkfifo pipe.mp3
printf 'copy /b "cbr1.mp3" "stopped.mp3"\r\ncopy /b "stopped.mp3"+"cbr2.mp3"+"pipe.mp3" "stopped.mp3"\r\n' > stop.bat
before=$(ls -A | wc -l)
"$cmd" --progress --mp3-header stop.bat > progress.txt 2> /dev/null &
pid=$!
until grep -q 'pipe.mp3' progress.txt; do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.05
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" != 3 ]; then
    bad "a stopped join exited with $status, not 3"
elif [ -e stopped.mp3 ] || [ "$(ls -A | wc -l)" != "$((before + 1))" ]; then
    bad "a stopped join left files: $(ls -A | tr '\n' ' ')"
else
    ok "a stopped join leaves no output and no other file"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
