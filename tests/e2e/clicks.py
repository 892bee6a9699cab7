#!/usr/bin/env python3
"""Clicks on a skinned button right after a dialog closed, on a private Xvfb display: each
click on Add Mp3 File must open its dialog again, however soon it follows the last one's
closing. The dialog is closed in turn by Escape and by typing a file's name and Return, which
opens the name box's list of completions; the moment the dialog is gone, the program is
stopped and nothing of it but the main window may still be on the screen (a leftover pop-up
holds the pointer and takes the next click). With openbox and without a window manager.

Usage: clicks.py TRACKFUSE [--wm openbox|none] [--rounds N]"""

import argparse
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import Failure, check, WINDOW_W, WINDOW_H  # noqa: E402
from drop import visible_windows, wait_for  # noqa: E402


def run(session, trackfuse, rounds):
    session.start_display()
    if session.args.wm == "openbox":
        session.start_window_manager()
    session.app_log = os.path.join(session.work, "trackfuse.log")
    music = os.path.join(session.work, "music")
    os.makedirs(music)
    song = os.path.join(music, "a.mp3")
    with open(song, "wb") as f:
        f.write(b"a" * 1000)
    app = session.start([trackfuse], env=session.env, cwd=session.work, log=session.app_log)
    wid = session.find_window("^Trackfuse$")
    x, y, _, _ = session.wait_geometry(wid, lambda g: g[2:] == (WINDOW_W, WINDOW_H))
    button = (x + 16 + 40, y + 40 + 16)
    session.x("xdotool", "mousemove", "--sync", str(button[0]), str(button[1]))
    lost = 0
    leftovers = []
    for round in range(rounds):
        # One click, as a person gives it; the dialog must come.
        session.x("xdotool", "click", "1")
        try:
            wait_for(lambda: visible_windows(session, "^Add File$"), "the Add File dialog",
                     timeout=15)
        except Failure:
            lost += 1
            continue
        dialog = sorted(visible_windows(session, "^Add File$"))[-1]
        dx, dy, dw, _ = session.geometry(dialog)
        # Without a window manager the keyboard follows the pointer.
        session.x("xdotool", "mousemove", "--sync", str(dx + dw // 2), str(dy + 10))
        if round % 2:
            session.x("xdotool", "key", "Escape")
        else:
            session.x("xdotool", "type", "--delay", "15", song)
            session.x("xdotool", "key", "Return")
        wait_for(lambda: not visible_windows(session, "^Add File$"), "the dialog to close")
        os.killpg(app.pid, signal.SIGSTOP)
        try:
            shown = visible_windows(session, "trackfuse", by="--class")
        finally:
            os.killpg(app.pid, signal.SIGCONT)
        if shown != {wid}:
            leftovers.append(round)
        session.x("xdotool", "mousemove", "--sync", str(button[0]), str(button[1]))
    check(not leftovers, f"nothing but the main window is left once a dialog has closed "
          f"(left over in rounds {leftovers})")
    check(lost == 0, f"every click right after a dialog closed opened the dialog again "
          f"({lost} of {rounds} lost)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--wm", choices=["openbox", "none"], default="none")
    parser.add_argument("--rounds", type=int, default=30)
    args = parser.parse_args()
    args.installed = False
    return driver.run_main(lambda session, trackfuse: run(session, trackfuse, args.rounds),
                           args, "trackfuse-clicks-")


if __name__ == "__main__":
    sys.exit(main())
