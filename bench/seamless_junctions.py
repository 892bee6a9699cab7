#!/usr/bin/env python3
"""How the seamless join's junctions sound, against the clean join's: one glide (300 Hz to
3 kHz over 6 s) cut where no frame ends, each part encoded alone by lame, joined, decoded by
ffmpeg and mpg123 and compared with the uncut glide around each junction.

Per junction: the largest step between samples over the glide's own largest there, the quietest
64 samples (RMS), and where the part after it lies against the uncut glide (samples).
Usage: bench/seamless_junctions.py [path/to/trackfuse-cmd]"""
import array, math, os, subprocess, sys, tempfile, wave

CMD = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/trackfuse-cmd")
CASES = [  # rate, channels, lame switches, cuts
    (44100, 2, ["-V", "2"], [50001, 123457, 200123]),
    (44100, 2, ["-b", "128"], [47000, 130001, 190000]),
    (22050, 1, ["-m", "m", "-b", "64"], [30001, 61234, 90000]),
    (48000, 2, ["-V", "4"], [60001, 140003, 220111]),
]


def glide(rate, channels, n):
    data = []
    for i in range(n):
        t = i / rate
        wave_ = math.sin(2 * math.pi * (300 * t + 2700 / 12 * t * t))
        data.append(int(round(wave_ * 16000)))
        if channels == 2:
            data.append(int(round(wave_ * 12800)))
    return array.array("h", data)


def write_wav(path, rate, channels, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


def decode(cmd, channels):
    return array.array("h", subprocess.run(cmd, capture_output=True).stdout)[::channels]


def report(out, uncut, cuts, frame):
    cells = []
    for c in cuts:
        step = max(abs(out[i + 1] - out[i]) for i in range(c - 3000, c + 3000))
        own = max(abs(uncut[i + 1] - uncut[i]) for i in range(c - 3000, c + 3000))
        quiet = min(math.sqrt(sum(v * v for v in out[k:k + 64]) / 64)
                    for k in range(c - 3000, c + 3000, 32))
        place = min(range(-frame, frame + 1),
                    key=lambda s: sum((out[c + 4000 + s + k] - uncut[c + 4000 + k]) ** 2
                                      for k in range(0, 600, 3)))
        cells.append(f"step x{step / own:.2f} quiet {quiet:.0f} place {place:+d}")
    return " | ".join(cells)


def main():
    with tempfile.TemporaryDirectory() as work:
        for rate, channels, switches, cuts in CASES:
            n = rate * 6
            whole = glide(rate, channels, n)
            uncut = whole[::channels]
            bounds = [0] + cuts + [n]
            parts = []
            for i in range(len(bounds) - 1):
                wav = os.path.join(work, f"p{i}.wav")
                write_wav(wav, rate, channels, whole[bounds[i] * channels:bounds[i + 1] * channels])
                parts.append(os.path.join(work, f"p{i}.mp3"))
                subprocess.run(["lame", "--quiet"] + switches + [wav, parts[-1]], check=True)
            out = os.path.join(work, "out.mp3")
            script = os.path.join(work, "join.bat")
            with open(script, "w", newline="") as f:
                f.write(f'copy /b {"+".join(parts)} {out}\r\n')
            frame = 1152 if rate >= 32000 else 576
            print(f"{rate} Hz, {channels} ch, lame {' '.join(switches)}, cuts {cuts}")
            for mode in ("--mp3-seamless", "--mp3-clean"):
                subprocess.run([CMD, mode, script], check=True, capture_output=True)
                for name, cmd in (("ffmpeg", ["ffmpeg", "-v", "error", "-i", out, "-f", "s16le", "-"]),
                                  ("mpg123", ["mpg123", "-q", "-s", out])):
                    decoded = decode(cmd, channels)
                    print(f"  {mode[6:]:9} {name}: {len(decoded) - n:+d} samples | "
                          + report(decoded, uncut, cuts, frame))


if __name__ == "__main__":
    main()
