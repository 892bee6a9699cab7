#!/usr/bin/env python3
"""Drives a merge that the window watches, on a private Xvfb display with real X input:
a merge that succeeds and says so in the band, one whose source was deleted after it was
listed (a message box names it), one stopped from the window (the old output stays, nothing is
left behind), one that ends while the stop question is open (the question says the output was
replaced), and one that goes on after the window has exited (the output still appears,
complete). A named pipe among the sources holds a merge open for as long as a step needs.

Usage: merge_watch.py TRACKFUSE [--wm openbox|none]"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import BOUND, Failure, check  # noqa: E402

BAND = (8, 376, 402, 25)          # the band, in window pixels
TRACK_BORDER = (104, 104, 104)


def wait_for(what, probe):
    return driver.wait_for(probe, "timed out waiting for " + what)


def interpreters(session):
    """Process ids of trackfuse-cmd started from this run's display."""
    found = []
    marker = ("XDG_RUNTIME_DIR=" + session.env["XDG_RUNTIME_DIR"]).encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
            if not argv or os.path.basename(argv[0]) != b"trackfuse-cmd":
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if marker in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            continue
    return found


def band_state(session, origin):
    """'progress' when the band shows its track, 'text' when only text, 'empty' otherwise."""
    pixel = session.screenshot("band")
    x0, y0 = origin[0] + BAND[0], origin[1] + BAND[1]
    border = dark = 0
    for y in range(y0, y0 + BAND[3]):
        for x in range(x0, x0 + BAND[2]):
            p = pixel(x, y)
            border += p == TRACK_BORDER
            dark += sum(p) < 240
    if border > 100:
        return "progress"
    return "text" if dark > 30 else "empty"


def other_window(session, title, known):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                            env=session.env, capture_output=True, text=True)
    fresh = [w for w in result.stdout.split() if w not in known]
    return fresh[-1] if fresh else None


def log_text(session):
    with open(session.app_log, errors="replace") as f:
        return f.read()


def run(session, trackfuse):
    work = session.work
    music = os.path.join(work, "music")
    out = os.path.join(work, "out")
    os.makedirs(music)
    os.makedirs(out)
    data = {}
    for name in ("a.mp3", "b.mp3"):
        data[name] = name.encode() * 40000 + os.urandom(1000)
        with open(os.path.join(music, name), "wb") as f:
            f.write(data[name])
    pipe = os.path.join(music, "live.mp3")
    os.mkfifo(pipe)

    session.start_display()
    if session.args.wm == "openbox":
        session.start_window_manager()
    session.app_log = os.path.join(work, "trackfuse.log")
    app = session.start([trackfuse], env=session.env, cwd=work, log=session.app_log)
    main = session.find_window("^Trackfuse$")
    x, y, _, _ = session.wait_geometry(main, lambda g: g[2:] == (driver.WINDOW_W,
                                                                 driver.WINDOW_H))
    add_file = (x + 16 + 40, y + 40 + 16)
    merge = (x + 184 + 36, y + 40 + 16)
    leave = (x + 256 + 36, y + 40 + 16)

    def press(point):
        session.click(*point)

    def start_merge(name):
        press(merge)
        path = os.path.join(out, name)
        session.answer_dialog("Output Path", path, replace=True if os.path.exists(path) else None)

    for name in ("a.mp3", "b.mp3"):
        press(add_file)
        session.answer_dialog("Add File", os.path.join(music, name))

    # Success: the output is the two files, and the band says so.
    start_merge("one.mp3")
    expected = data["a.mp3"] + data["b.mp3"]
    session.wait_merged("one.mp3")
    with open(os.path.join(out, "one.mp3"), "rb") as f:
        check(f.read() == expected, "merge joins a.mp3 and b.mp3 byte for byte")
    wait_for("the outcome in the band", lambda: band_state(session, (x, y)) == "text")
    check(True, "the band shows the outcome in text, without the track")

    # Failure: a listed source deleted before the merge.
    os.remove(os.path.join(music, "b.mp3"))
    start_merge("two.mp3")
    box = wait_for("the failure message box",
                   lambda: other_window(session, "^Trackfuse$", {main}))
    said = wait_for("the failure in the log",
                    lambda: "entry 2 of the list" in log_text(session) and log_text(session))
    check(os.path.join(music, "b.mp3") in said and "does not exist" in said,
          "the failure names entry 2, its path and why")
    session.x("xdotool", "windowactivate", "--sync", box)
    session.key("Return")
    wait_for("the message box to close",
             lambda: other_window(session, "^Trackfuse$", {main}) is None)
    check(sorted(os.listdir(out)) == ["one.mp3"], "a failed merge leaves nothing behind")

    # Stop: a merge held open by the pipe, stopped with MERGE; the old output stays.
    with open(os.path.join(music, "b.mp3"), "wb") as f:
        f.write(data["b.mp3"])
    press(add_file)
    session.answer_dialog("Add File", pipe)
    old = b"the old output"
    with open(os.path.join(out, "three.mp3"), "wb") as f:
        f.write(old)
    start_merge("three.mp3")
    wait_for("the merge to wait on the pipe", lambda: interpreters(session))
    wait_for("progress in the band", lambda: band_state(session, (x, y)) == "progress")
    check(True, "the band shows the track while the merge runs")
    press(merge)
    question = wait_for("the stop question",
                        lambda: other_window(session, "^Trackfuse$", {main}))
    session.x("xdotool", "windowactivate", "--sync", question)
    session.key("alt+s")
    wait_for("the interpreter to stop", lambda: not interpreters(session))
    wait_for("the band to say the merge stopped",
             lambda: band_state(session, (x, y)) == "text")
    with open(os.path.join(out, "three.mp3"), "rb") as f:
        check(f.read() == old, "a stopped merge leaves the old output byte for byte")
    check(sorted(os.listdir(out)) == ["one.mp3", "three.mp3"],
          "a stopped merge leaves no temporary file")

    # The merge ends while the stop question is open: the pipe is fed with the question on
    # screen. The question turns into the news that the output was replaced, in the same box,
    # and the Stop key that follows neither stops nor undoes anything.
    old = b"the old output, once more"
    with open(os.path.join(out, "five.mp3"), "wb") as f:
        f.write(old)
    start_merge("five.mp3")
    wait_for("the merge to wait on the pipe", lambda: interpreters(session))
    press(merge)
    question = wait_for("the stop question",
                        lambda: other_window(session, "^Trackfuse$", {main}))
    live = os.urandom(200000)
    with open(pipe, "wb") as f:
        f.write(live)
    expected = data["a.mp3"] + data["b.mp3"] + live
    five = os.path.join(out, "five.mp3")
    wait_for("the merge to finish behind the question", lambda: not interpreters(session))
    with open(five, "rb") as f:
        check(f.read() == expected, "the merge finished while the question was open")
    news = "The merge had already finished: five.mp3 was replaced."
    wait_for("the question to tell that the output was replaced",
             lambda: news in log_text(session))
    check(other_window(session, "^Trackfuse$", {main}) == question,
          "the question changed in its own box rather than leaving a stale one open")
    session.x("xdotool", "windowactivate", "--sync", question)
    session.key("alt+s")
    session.key("Return")
    wait_for("the changed question to close",
             lambda: other_window(session, "^Trackfuse$", {main}) is None)
    with open(five, "rb") as f:
        check(f.read() == expected, "a Stop after the end leaves the new output as it is")
    wait_for("the band to say the merge is done", lambda: band_state(session, (x, y)) == "text")
    check(sorted(os.listdir(out)) == ["five.mp3", "one.mp3", "three.mp3"],
          "nothing is left behind")

    # Exit mid-merge: the window ends at once, the merge finishes without it.
    start_merge("four.mp3")
    wait_for("the merge to wait on the pipe", lambda: interpreters(session))
    press(leave)
    try:
        app.wait(timeout=BOUND)
    except subprocess.TimeoutExpired:
        raise Failure("Exit did not end the program during a merge")
    check(app.returncode == 0, "Exit ends the window at once during a merge")
    check(bool(interpreters(session)), "the merge carries on after the window has gone")
    live = os.urandom(300000)
    with open(pipe, "wb") as f:
        f.write(live)
    wait_for("the interpreter to finish", lambda: not interpreters(session))
    with open(os.path.join(out, "four.mp3"), "rb") as f:
        check(f.read() == data["a.mp3"] + data["b.mp3"] + live,
              "the output of a merge that outlived its window is complete")


def end_interpreters(session):
    for pid in interpreters(session):
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--wm", choices=["openbox", "none"], default="openbox")
    return driver.run_main(run, parser.parse_args(), "trackfuse-e2e-merge-", end_interpreters)


if __name__ == "__main__":
    sys.exit(main())
