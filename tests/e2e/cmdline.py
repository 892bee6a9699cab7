#!/usr/bin/env python3
"""Starts the real trackfuse with two files on its command line, as a file manager's "Open
With" does, on a private Xvfb display; checks that the list holds both by merging them through
the real output dialog and comparing the merged bytes; then closes the window.

Usage: cmdline.py TRACKFUSE [--installed] [--screenshot PNG]
--installed: the program's folder cannot be written, so its script must be in the user's data
folder. --screenshot: also saves a picture of the window with its two files listed."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import WINDOW_H, WINDOW_W, Failure, check, close_to  # noqa: E402

ACTIVE_TITLE = (0, 101, 253)  # the title strip's art at mid-width, row 22, when active


def wait_for(condition, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise Failure(f"timed out waiting for {what}")


def run(session, trackfuse, screenshot):
    work = session.work
    music = os.path.join(work, "music box")
    os.makedirs(music)
    first, second = os.path.join(music, "one.mp3"), os.path.join(music, "two 2.mp3")
    contents = []
    for path in (first, second):
        data = os.path.basename(path).encode() * 4000 + os.urandom(2048)
        with open(path, "wb") as f:
            f.write(data)
        contents.append(data)
    output = os.path.join(work, "out", "both.mp3")
    os.makedirs(os.path.dirname(output))

    session.start_display()
    session.app_log = os.path.join(work, "trackfuse.log")
    app = session.start([trackfuse, first, second], env=session.env, cwd=work,
                        log=session.app_log)
    wid = session.find_window("^Trackfuse$")
    x, y, w, h = session.wait_geometry(wid, lambda g: g[2:] == (WINDOW_W, WINDOW_H))
    check((w, h) == (WINDOW_W, WINDOW_H), "window shown at its size")

    if screenshot:
        # The pointer rests on the list, away from the buttons' hover faces; the window gets
        # the focus, and the picture waits for the active title.
        session.x("xdotool", "mousemove", "--sync", str(x + 300), str(y + 300))
        session.x("xdotool", "windowfocus", "--sync", wid)
        wait_for(lambda: close_to(session.screenshot("title")(x + w // 2, y + 22), ACTIVE_TITLE),
                 20, "the active title bar")
        session.x("import", "-window", wid, screenshot, timeout=30)
        check(os.path.getsize(screenshot) > 0, f"window captured in {screenshot}")

    # MERGE, then the output name in the real dialog.
    session.click(x + 184 + 36, y + 40 + 16)
    session.answer_dialog("Output Path", output)
    expected = contents[0] + contents[1]
    wait_for(lambda: os.path.exists(output) and os.path.getsize(output) == len(expected), 60,
             "the merged file")
    with open(output, "rb") as f:
        check(f.read() == expected,
              "the list held both files from the command line, in order: merged byte for byte")

    script = os.path.join(session.env["XDG_DATA_HOME"], "Trackfuse", "Trackfuse.bat")
    if session.args.installed:
        check(os.path.exists(script), "installed program wrote its script in the data folder")
        check(not os.path.exists(os.path.join(os.path.dirname(trackfuse), "Trackfuse.bat")),
              "no script beside the installed program")

    session.click(x + 496 + 10, y + 6 + 10)
    try:
        app.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise Failure("the close button did not end the program")
    check(app.returncode == 0, "close button ends the program")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--installed", action="store_true")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    args.wm = "none"
    shot = os.path.abspath(args.screenshot) if args.screenshot else None
    return driver.run_main(lambda session, trackfuse: run(session, trackfuse, shot), args,
                           "trackfuse-cmdline-")


if __name__ == "__main__":
    sys.exit(main())
