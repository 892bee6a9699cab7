#!/usr/bin/env python3
"""MP3 joins through the real window on a private Xvfb display with real X input: the clean
join chosen in the list's pop-up menu (its check mark kept in the settings file, the output's
chapters and frames checked with ffprobe and ffmpeg), the question about mixed streams,
answered Cancel (nothing is written), Merge Anyway (the join is made as it is) and Convert, its
default (a seamless join), and the seamless join chosen in the menu. Where this build's
trackfuse-cmd does not offer an option yet, the run checks that the option reached it and says
that it skips the output's check.

Usage: mp3_join.py TRACKFUSE [--wm openbox|none]"""

import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import check  # noqa: E402


def wait_for(what, probe):
    return driver.wait_for(probe, "timed out waiting for " + what)


def lame(work, name, switches):
    wav = os.path.join(work, name + ".wav")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=2", "-ac", "2", wav], check=True)
    subprocess.run(["lame", "--quiet", *switches, wav, os.path.join(work, name)], check=True)
    os.remove(wav)
    return os.path.join(work, name)


def frame_sums(path):
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-c", "copy",
                          "-f", "framemd5", "-"], capture_output=True, text=True).stdout
    # Size and checksum only: the first frame's side data (the samples to skip) is the file's.
    return [",".join(line.split(",")[4:6]) for line in out.splitlines()
            if line and not line.startswith("#")]


def chapters(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_chapters", "-of", "json", path],
                         capture_output=True, text=True).stdout
    return [c.get("tags", {}).get("title") for c in json.loads(out or "{}").get("chapters", [])]


def offers(trackfuse, option):
    """Whether the trackfuse-cmd beside the program lists the option in its help."""
    cmd = os.path.join(os.path.dirname(os.path.abspath(trackfuse)), "trackfuse-cmd")
    return option in subprocess.run([cmd, "--help"], capture_output=True, text=True).stdout


def duration(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                          "csv=p=0", path], capture_output=True, text=True).stdout.strip()
    return float(out or 0)


def frame_lengths(path):
    """The sample counts of the audio frames ffmpeg decodes, the first and last left out (the
    decoder trims those to the music). One MPEG stream has one; ffprobe 5.1 gives no rate per
    frame, but a frame of another rate or MPEG version holds another count."""
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                          "frame=nb_samples", "-of", "csv=p=0", path],
                         capture_output=True, text=True).stdout.split()
    return set(out[1:-1])


def other_window(session, known):
    fresh = [w for w in session.visible("--name", "^Trackfuse$") if w not in known]
    return fresh[-1] if fresh else None


def run(session, trackfuse):
    work = session.work
    music = os.path.join(work, "music")
    out = os.path.join(work, "out")
    os.makedirs(music)
    os.makedirs(out)
    first = lame(music, "first.mp3", ["-b", "128", "--tt", "Alpha"])
    second = lame(music, "second.mp3", ["-V", "2"])
    low = lame(music, "low.mp3", ["--resample", "22.05", "-b", "32"])

    session.start_display()
    if session.args.wm == "openbox":
        session.start_window_manager()
    session.app_log = os.path.join(work, "trackfuse.log")
    session.start([trackfuse], env=session.env, cwd=work, log=session.app_log)
    main = session.find_window("^Trackfuse$")
    x, y, _, _ = session.wait_geometry(main, lambda g: g[2:] == (driver.WINDOW_W,
                                                                 driver.WINDOW_H))
    add_file = (x + 16 + 40, y + 40 + 16)
    merge = (x + 184 + 36, y + 40 + 16)
    in_list = (x + 300, y + 88 + 150)

    for path in (first, second):
        session.click(*add_file)
        session.answer_dialog("Add File", path)

    # The clean join by its access letter.
    session.popup_menu(*in_list, ["c"])
    settings = os.path.join(session.env["HOME"], ".config", "Trackfuse", "Trackfuse.conf")

    def chosen():
        if not os.path.exists(settings):
            return False
        with open(settings) as f:
            return "cleanMp3Join=true" in f.read()

    wait_for("the choice in the settings file", chosen)
    check(True, "the clean join chosen in the pop-up menu is kept in the settings file")

    session.click(*merge)
    session.answer_dialog("Output Path", os.path.join(out, "clean.mp3"))
    clean = os.path.join(out, "clean.mp3")
    wait_for("the clean join", lambda: os.path.exists(clean) and chapters(clean))
    check(chapters(clean) == ["Alpha", "second"],
          "the clean join has a chapter per file, titled by its tag or its name")
    check(frame_sums(clean) == frame_sums(first) + frame_sums(second),
          "the clean join holds the files' frames in order")

    # Mixed streams: the question comes before any script is written.
    session.click(*add_file)
    session.answer_dialog("Add File", low)
    def log():
        with open(session.app_log, errors="replace") as f:
            return f.read()

    def refused(option):
        """The option reached trackfuse-cmd, which does not know it yet: the failure box is
        closed and the run says what it skips."""
        wait_for(f"trackfuse-cmd to be given {option}",
                 lambda: f"unexpected argument: {option}" in log())
        box = wait_for("the failure box", lambda: other_window(session, {main}))
        session.x("xdotool", "windowactivate", "--sync", box)
        session.key("Return")
        wait_for("the failure box to close", lambda: other_window(session, {main}) is None)
        print(f"skip this trackfuse-cmd does not offer {option} yet: the window passed it, "
              "the output is not checked", flush=True)

    answers = (("alt+c", "cancelled.mp3", None), ("alt+m", "mixed.mp3", "--allow-mixed"),
               ("Return", "converted.mp3", "--mp3-seamless"))
    for answer, name, option in answers:
        session.click(*merge)
        session.answer_dialog("Output Path", os.path.join(out, name))
        box = wait_for("the question about mixed streams", lambda: other_window(session, {main}))
        session.x("xdotool", "windowactivate", "--sync", box)
        session.key(answer)
        wait_for("the question to close", lambda: other_window(session, {main}) != box)
        path = os.path.join(out, name)
        if option is None:
            check(sorted(os.listdir(out)) == ["clean.mp3"],
                  "Cancel on the mixed-stream question writes nothing")
        elif not offers(trackfuse, option):
            refused(option)
        elif option == "--allow-mixed":
            wait_for("the mixed join", lambda: os.path.exists(path) and len(chapters(path)) == 3)
            check(frame_sums(path) == frame_sums(first) + frame_sums(second) + frame_sums(low),
                  "Merge Anyway joins the mixed streams")
        else:
            session.wait_merged(name)
            check(frame_lengths(path) == {"1152"} and abs(duration(path) - 6) < 0.1,
                  f"Convert, the default, makes one format of the mixed streams "
                  f"({frame_lengths(path)}, {duration(path):.3f} s)")

    # The seamless join chosen in the menu, by its access letter, turns the clean join off; a
    # mixed list then needs no question.
    session.popup_menu(*in_list, ["s"])
    wait_for("the seamless choice in the settings file",
             lambda: "seamlessMp3Join=true" in open(settings).read())
    check("cleanMp3Join=false" in open(settings).read(),
          "choosing the seamless join in the menu turns the clean join off; both are kept")
    session.click(*merge)
    session.answer_dialog("Output Path", os.path.join(out, "seamless.mp3"))
    seamless = os.path.join(out, "seamless.mp3")
    if not offers(trackfuse, "--mp3-seamless"):
        refused("--mp3-seamless")
    else:
        session.wait_merged("seamless.mp3")
        check(frame_lengths(seamless) == {"1152"} and abs(duration(seamless) - 6) < 0.1,
              "the seamless join of a mixed list is one format, as long as its parts")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--wm", choices=["openbox", "none"], default="openbox")
    return driver.run_main(run, parser.parse_args(), "trackfuse-e2e-mp3-")


if __name__ == "__main__":
    sys.exit(main())
