#!/usr/bin/env python3
"""How the seamless join's junctions sound on several kinds of sound and of encoding.

Each recording (music with plucked chords and drum hits, a glide over a steady tone, pink noise
with swells and gates, speech from espeak-ng, music broken by digital silence at a cut) is cut
at sample counts that are not multiples of a frame; each part is encoded alone by lame, the
parts are joined with `trackfuse-cmd --mp3-seamless`, and the join is decoded by ffmpeg and by
mpg123. Per junction, against the uncut recording and against a gapless player (each part
decoded alone, its delay and padding trimmed, the parts put end to end):
  made   the later part lies within half a frame of its place (the clean join's gap does not)
  level  the quietest 256 samples near the junction over their floor, 0.7 of the recording's
         quietest there or 0.8 of the gapless player's where lower (1 or more holds)
  step   the largest step between samples near the junction over its ceiling, 1.5 times the
         recording's or the gapless player's where higher, at least 64 (1 or less holds)
and per join: the largest difference between ffmpeg's and mpg123's samples, and the number of
broken window sequences (block types) in the join's frames.

Usage: bench/seamless_kinds.py [path/to/trackfuse-cmd] [--kinds a,b] [--encodings a,b]
Exits 1 when any junction misses a condition (so tests can run it)."""
import argparse, array, math, os, random, subprocess, sys, tempfile, wave

CUTS = [50001, 123457, 200123]
LENGTH = 6  # seconds
ENCODINGS = {  # name: rate, channels, lame switches
    "V0": (44100, 2, ["-V", "0"]),
    "V2": (44100, 2, ["-V", "2"]),
    "b320": (44100, 2, ["-b", "320"]),
    "48k": (48000, 2, ["-V", "2"]),
    "22k": (22050, 2, ["-V", "2"]),
    "b128mono": (44100, 1, ["-m", "m", "-b", "128"]),
}
NEAR = 1500  # samples either side of a junction that are looked at
# Steps this small (-54 dBFS) pass whatever the recording does: in digital silence, 1.5 times
# nothing would fail any codec's own noise.
QUIET_STEP = 64
# Likewise a level this low (-66 dBFS RMS) is silence: no hole can be heard in it.
SILENT_LEVEL = 16


def frame_samples(rate):
    return 1152 if rate >= 32000 else 576


def pluck_music(rate, n, rng):
    out = [0.0] * n
    chords = [(220.0, 277.2, 329.6), (196.0, 246.9, 293.7), (174.6, 220.0, 261.6),
              (246.9, 311.1, 370.0)]
    beat = int(rate * 0.25)
    for b, start in enumerate(range(0, n, beat)):
        chord = chords[(b // 4) % len(chords)]
        length = min(n - start, beat * 4)
        for f in chord:
            w = 2 * math.pi * f / rate
            for k in range(length):
                decay = math.exp(-k / (rate * 0.35))
                out[start + k] += 0.09 * decay * (math.sin(w * k) + 0.4 * math.sin(2 * w * k))
        if b % 2 == 0:  # a drum hit: a short burst of noise over a falling tone
            for k in range(min(n - start, int(rate * 0.06))):
                decay = math.exp(-k / (rate * 0.012))
                out[start + k] += decay * (0.35 * rng.uniform(-1, 1) +
                                           0.3 * math.sin(2 * math.pi * 70 * k / rate))
    return out


def glide(rate, n, rng):
    seconds = n / rate
    return [0.35 * math.sin(2 * math.pi * (300 * i / rate + 2700 / (2 * seconds) *
                                           (i / rate) ** 2)) +
            0.15 * math.sin(2 * math.pi * 440 * i / rate) for i in range(n)]


def pink_noise(rate, n, rng):
    b = [0.0] * 7
    out = []
    for i in range(n):
        white = rng.uniform(-1, 1)
        b[0] = 0.99886 * b[0] + white * 0.0555179
        b[1] = 0.99332 * b[1] + white * 0.0750759
        b[2] = 0.96900 * b[2] + white * 0.1538520
        b[3] = 0.86650 * b[3] + white * 0.3104856
        b[4] = 0.55000 * b[4] + white * 0.5329522
        b[5] = -0.7616 * b[5] - white * 0.0168980
        pink = sum(b) + b[6] + white * 0.5362
        b[6] = white * 0.115926
        t = i / rate
        swell = 0.55 + 0.45 * math.sin(2 * math.pi * 0.4 * t)
        gate = 1.0 if (int(t * 3) % 5) else 0.15
        out.append(0.12 * pink * swell * gate)
    return out


def speech(rate, n, rng, work):
    raw = os.path.join(work, "speech-raw.wav")
    text = ("The quick brown fox jumps over the lazy dog. She sells sea shells by the "
            "sea shore, and the shells she sells are surely seashells. Peter Piper picked "
            "a peck of pickled peppers.")
    subprocess.run(["espeak-ng", "-s", "170", "-w", raw, text], check=True)
    made = os.path.join(work, "speech.wav")
    subprocess.run(["sox", "-V1", raw, "-r", str(rate), "-c", "1", "-b", "16", made, "trim", "0",
                    f"{n}s"], check=True)
    with wave.open(made, "rb") as w:
        data = array.array("h", w.readframes(w.getnframes()))
    out = [v / 32768.0 for v in data]
    return out + [0.0] * (n - len(out))


def silence_at_cut(rate, n, rng):
    out = pluck_music(rate, n, rng)
    for c in CUTS:
        c = c * rate // 44100
        for i in range(c - rate // 20, c + rate // 25):
            out[i] = 0.0
    return out


KINDS = {"music": pluck_music, "glide": glide, "noise": pink_noise, "speech": speech,
         "silence": silence_at_cut}


def write_wav(path, rate, channels, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(array.array("h", [s for f in frames for s in f]).tobytes())


def decode(cmd, channels):
    data = array.array("h", subprocess.run(cmd, capture_output=True, check=True).stdout)
    return data[::channels]


def ffmpeg(path, channels):
    return decode(["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-"], channels)


def mpg123(path, channels):
    return decode(["mpg123", "-q", "-s", path], channels)


def rms(s, a, b):
    return math.sqrt(sum(v * v for v in s[a:b]) / max(1, b - a))


def quietest(s, c):
    return min(rms(s, k, k + 256) for k in range(c - NEAR, c + NEAR - 256, 16))


def largest_step(s, c):
    return max(abs(s[i + 1] - s[i]) for i in range(c - NEAR, c + NEAR))


def placement(out, ref, c, frame):
    # Where the later part lies: matched where its own frames are kept, well after the
    # stretch made again (in that stretch a splice may still be fading).
    at = c + 10000
    return min(range(-frame, frame + 1),
               key=lambda s: sum((out[at + s + k] - ref[at + k]) ** 2 for k in range(0, 3000, 3)))


# Window sequences: block types per granule and channel from the side information.
BITRATES = {1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
            2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
ALLOWED = {(0, 0), (0, 1), (1, 2), (2, 2), (2, 3), (3, 0), (3, 1)}


def block_types(data):
    """The block type of each granule, per channel, of every Layer III frame in `data`."""
    at = 0
    granules = []
    while at + 4 <= len(data):
        h = int.from_bytes(data[at:at + 4], "big")
        if (h >> 21) & 0x7FF != 0x7FF or ((h >> 17) & 3) != 1:
            at += 1
            continue
        version = (h >> 19) & 3
        index = (h >> 12) & 15
        srate = (h >> 10) & 3
        if version == 1 or index in (0, 15) or srate == 3:
            at += 1
            continue
        mpeg1 = version == 3
        rate = RATES[version][srate]
        kbps = BITRATES[1 if mpeg1 else 2][index]
        length = (144 if mpeg1 else 72) * kbps * 1000 // rate + ((h >> 9) & 1)
        channels = 1 if (h >> 6) & 3 == 3 else 2
        side = data[at + (4 if (h >> 16) & 1 else 6):]
        bits = int.from_bytes(side[:32], "big")
        total = 256
        pos = 0

        def read(count):
            nonlocal pos
            pos += count
            return (bits >> (total - pos)) & ((1 << count) - 1)

        if mpeg1:
            read(9)
            read(5 if channels == 1 else 3)
            read(4 * channels)
            ngr = 2
        else:
            read(8)
            read(1 if channels == 1 else 2)
            ngr = 1
        frame = []
        for _ in range(ngr):
            types = []
            for _ch in range(channels):
                read(12 + 9 + 8 + (4 if mpeg1 else 9))
                if read(1):
                    types.append(read(2))
                    read(1 + 10 + 9)
                else:
                    types.append(0)
                    read(15 + 4 + 3)
                read(3 if mpeg1 else 2)
            frame.append(types)
        granules.extend(frame)
        at += length
    return granules


def broken_sequences(path):
    with open(path, "rb") as f:
        data = f.read()
    granules = block_types(data)
    broken = 0
    for a, b in zip(granules, granules[1:]):
        if len(a) == len(b) and any((x, y) not in ALLOWED for x, y in zip(a, b)):
            broken += 1
    return broken


def run(cmd, kind, encoding, work):
    rate, channels, switches = ENCODINGS[encoding]
    n = rate * LENGTH
    rng = random.Random(7)
    maker = KINDS[kind]
    mono = maker(rate, n, rng, work) if kind == "speech" else maker(rate, n, rng)
    frames = [tuple(int(max(-32767, min(32767, round(v * 32767 * g)))) for g in
                    ((1.0, 0.8) if channels == 2 else (1.0,))) for v in mono]
    uncut = [f[0] for f in frames]
    cuts = [c * rate // 44100 for c in CUTS]
    bounds = [0] + cuts + [n]
    parts = []
    gapless = array.array("h")
    for i in range(len(bounds) - 1):
        wav = os.path.join(work, f"p{i}.wav")
        write_wav(wav, rate, channels, frames[bounds[i]:bounds[i + 1]])
        parts.append(os.path.join(work, f"p{i}.mp3"))
        subprocess.run(["lame", "--quiet", "--noreplaygain"] + switches +
                       [wav, parts[-1]], check=True)
        gapless.extend(ffmpeg(parts[-1], channels))
    out = os.path.join(work, "out.mp3")
    script = os.path.join(work, "join.bat")
    with open(script, "w", newline="") as f:
        f.write(f'copy /b {"+".join(parts)} {out}\r\n')
    done = subprocess.run([cmd, "--mp3-seamless", script], capture_output=True, text=True)
    if done.returncode != 0:
        return None, done.stderr.strip()
    a = ffmpeg(out, channels)
    b = mpg123(out, channels)
    agree = max(abs(x - y) for x, y in zip(a, b))
    frame = frame_samples(rate)
    rows = []
    for c in cuts:
        place = placement(a, uncut, c, frame)
        # The later part plays `place` samples off its place (within half a frame, by
        # design), so the recording is looked at both where it is and as placed.
        level_rec = min(quietest(uncut, c), quietest(uncut, c - place))
        level_gap = min(quietest(gapless, c), quietest(gapless, c - place))
        level_out = quietest(a, c)
        floor = min(0.7 * level_rec, 0.8 * level_gap)
        step_rec = max(largest_step(uncut, c), largest_step(uncut, c - place))
        step_gap = max(largest_step(gapless, c), largest_step(gapless, c - place))
        step_out = largest_step(a, c)
        ceiling = max(1.5 * step_rec, step_gap, QUIET_STEP)
        rows.append({
            "made": abs(place) <= frame // 2,
            "level": level_out / floor if floor > SILENT_LEVEL else 1.0,
            "step": step_out / max(1, ceiling),
            "place": place,
            "detail": f"{level_out:.0f}/{floor:.0f} {step_out}/{ceiling:.0f}",
        })
    return {"rows": rows, "agree": agree, "broken": broken_sequences(out),
            "stderr": done.stderr.strip()}, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cmd", nargs="?", default="build/trackfuse-cmd")
    parser.add_argument("--kinds", default=",".join(KINDS))
    parser.add_argument("--encodings", default=",".join(ENCODINGS))
    args = parser.parse_args()
    cmd = os.path.realpath(args.cmd)
    failed = False
    print("level: the quietest 256 samples over their floor (>= 1 holds); step: the largest "
          "step over its ceiling (<= 1 holds)")
    print(f"{'kind':8} {'encoding':9} made  worst level  worst step  ffmpeg-mpg123  broken")
    for kind in args.kinds.split(","):
        for encoding in args.encodings.split(","):
            with tempfile.TemporaryDirectory() as work:
                result, error = run(cmd, kind, encoding, work)
            if result is None:
                print(f"{kind:8} {encoding:9} join failed: {error}")
                failed = True
                continue
            rows = result["rows"]
            made = sum(r["made"] for r in rows)
            level = min(r["level"] for r in rows)
            step = max(r["step"] for r in rows)
            ok = (made == len(rows) and level >= 1 and step <= 1 and
                  result["agree"] <= 2 and result["broken"] == 0)
            failed = failed or not ok
            places = " ".join(f"{r['place']:+d}" for r in rows)
            if not ok:
                places += " | " + ", ".join(r["detail"] for r in rows)
            print(f"{kind:8} {encoding:9} {made}/{len(rows)}  {level:11.2f}  {step:10.2f}  "
                  f"{result['agree']:13d}  {result['broken']:6d}  {'' if ok else 'MISS'}"
                  f"  [{places}]", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
