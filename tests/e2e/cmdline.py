#!/usr/bin/env python3
"""Starts the real trackfuse with two files on its command line, as a file manager's "Open
With" does, on a private Xvfb display; checks that the list holds both by merging them through
the real output dialog and comparing the merged bytes; then closes the window. Among the files
are some that cannot join the list (missing, a folder, a FIFO, a name that is not UTF-8): one
message in the window, shown once the window is up, tells of them, and is closed first.

Usage: cmdline.py TRACKFUSE [--installed] [--screenshot PNG]
--installed: an installed program, whose script must be in the user's data folder and not
beside it. --screenshot: lists a few chapters of an audiobook from a home folder instead and
saves a picture of the window; the home folder is a private /home mounted for the run in a
mount namespace of its own (unshare), so nothing of the machine's /home is touched."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import BOUND, WINDOW_H, WINDOW_W, Failure, check, close_to  # noqa: E402

ACTIVE_TITLE = (0, 101, 253)  # the title strip's art at mid-width, row 22, when active
AUDIOBOOK = "/home/reader/Audiobooks/The Wind in the Willows"
CHAPTERS = ["01 The River Bank.mp3", "02 The Open Road.mp3", "03 The Wild Wood.mp3",
            "04 Mr. Badger.mp3", "05 Dulce Domum.mp3"]
PRIVATE_HOME = "TRACKFUSE_E2E_PRIVATE_HOME"


def wait_for(condition, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise Failure(f"timed out waiting for {what}")


def run(session, trackfuse, screenshot):
    work = session.work
    if screenshot:
        files = [os.path.join(AUDIOBOOK, name) for name in CHAPTERS]
    else:
        music = os.path.join(work, "music box")
        files = [os.path.join(music, "one.mp3"), os.path.join(music, "two 2.mp3")]
    os.makedirs(os.path.dirname(files[0]))
    contents = []
    for path in files:
        data = os.path.basename(path).encode() * 4000 + os.urandom(2048)
        with open(path, "wb") as f:
            f.write(data)
        contents.append(data)
    output = os.path.join(work, "out", "both.mp3")
    os.makedirs(os.path.dirname(output))
    skipped = []
    if not screenshot:
        music = os.path.dirname(files[0])
        latin1 = os.path.join(os.fsencode(music), b"caf\xe9.mp3")
        with open(latin1, "wb") as f:
            f.write(b"ID3")
        os.mkfifo(os.path.join(music, "pipe.mp3"))
        skipped = [os.path.join(music, "gone.mp3"), music, os.path.join(music, "pipe.mp3"),
                   os.fsdecode(latin1)]

    session.start_display()
    session.app_log = os.path.join(work, "trackfuse.log")
    app = session.start([trackfuse, files[0], *skipped, *files[1:]], env=session.env, cwd=work,
                        log=session.app_log)
    if skipped:
        # The window and, once it is up, the message: two windows with the program's title.
        both = driver.wait_for(lambda: len(session.visible("--name", "^Trackfuse$")) >= 2 and
                               session.visible("--name", "^Trackfuse$"), "no message came")
        wid = next(w for w in both if session.geometry(w)[2:] == (WINDOW_W, WINDOW_H))
        box = next(w for w in both if w != wid)
        with open(session.app_log, "rb") as f:
            told = f.read()
        for why in (b"gone.mp3: no such file", b"music box: is a folder, not a file",
                    b"pipe.mp3: not a regular file",
                    b"caf\\xE9.mp3: the name is not valid UTF-8 and cannot be used"):
            check(why in told, f"told: {why.decode()}")
        session.focus_window(box)
        session.key("Return")
        wait_for(lambda: session.visible("--name", "^Trackfuse$") == [wid], BOUND,
                 "the message to close")
        check(True, "one message in the window tells of the 4 files left out")
    else:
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
    expected = b"".join(contents)
    wait_for(lambda: os.path.exists(output) and os.path.getsize(output) == len(expected), 60,
             "the merged file")
    with open(output, "rb") as f:
        check(f.read() == expected,
              f"the list held the {len(files)} files from the command line, in order: "
              "merged byte for byte")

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
    if shot and not os.environ.get(PRIVATE_HOME):
        # Again, in a mount namespace of its own, where /home can be a private empty folder.
        unshare = ["unshare", "--mount"] + (["--map-root-user"] if os.getuid() != 0 else [])
        return subprocess.run([*unshare, sys.executable, os.path.abspath(__file__),
                               os.path.abspath(args.trackfuse), "--screenshot", shot]
                              + (["--installed"] if args.installed else []),
                              env=dict(os.environ, **{PRIVATE_HOME: "1"})).returncode
    if shot:
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=755", "tmpfs", "/home"], check=True)
    return driver.run_main(lambda session, trackfuse: run(session, trackfuse, shot), args,
                           "trackfuse-cmdline-")


if __name__ == "__main__":
    sys.exit(main())
