#!/usr/bin/env python3
"""Real drops on the real trackfuse window, from a second program over XDND, on a private
Xvfb display: before any dialog, after the file dialog, after the window was moved by its
title, after a drag on its right edge, and after a message box; a dropped folder becomes its
files. Along the way it checks that an edge drag keeps the window's place and that the input
box and the message box open centred over the window. The list's content is checked at the
end through a merge, byte for byte.

Usage: drop.py TRACKFUSE DRAG_SOURCE [--wm openbox|none]"""

import argparse
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import BOUND, POLL, Failure, check, wait_for, WINDOW_W, WINDOW_H  # noqa: E402

LIST_LEFT, LIST_TOP, LIST_W, LIST_H = 8, 88, 513, 277
# A press the drag source has not heard of after this long was lost, not slow.
PRESS_WAIT = 20
PRESSES = 5


def visible_windows(session, name, by="--name"):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", by, name],
                            env=session.env, capture_output=True, text=True)
    return set(result.stdout.split())


class Lines:
    """The lines a child program prints, read as they come without blocking."""

    def __init__(self, stream):
        self.fd = stream.fileno()
        self.pending = b""
        self.lines = []
        self.ended = False

    def poll(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if ready:
            chunk = os.read(self.fd, 4096)
            self.ended = not chunk
            self.pending += chunk
            *done, self.pending = self.pending.split(b"\n")
            self.lines += [line.decode().strip() for line in done]

    def wait_for(self, line, timeout):
        """Whether the line came within timeout seconds; takes it out if so."""
        deadline = time.monotonic() + timeout
        while line not in self.lines and not self.ended and time.monotonic() < deadline:
            self.poll(POLL)
        if line in self.lines:
            self.lines.remove(line)
            return True
        return False

    def next(self, what):
        """The next line; fails at the bound or when the program ends first."""
        deadline = time.monotonic() + BOUND
        while not self.lines:
            if self.ended or time.monotonic() > deadline:
                raise Failure(what)
            self.poll(POLL)
        return self.lines.pop(0)


def drag_files(session, paths, target, label):
    """Starts the drag source with the paths, drags from it to the target screen point as a
    person would, holds the pointer there until the target has said it takes the drop, lets
    go, and returns what the target answered at the end of the drop."""
    title = "DragSource-" + label
    source = subprocess.Popen([session.args.drag_source, title] + list(paths),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              env=session.env, start_new_session=True)
    session.procs.append(source)
    lines = Lines(source.stdout)
    try:
        if lines.next(f"drag {label}: the drag source did not come up") != "ready":
            raise Failure(f"drag {label}: the drag source did not come up")
        wid = session.find_window("^" + title + "$")
        sx, sy, sw, sh = session.geometry(wid)
        start = (sx + sw // 2, sy + sh // 2)
        session.pointer_at(*start)
        # Now and then a press on the source's fresh window reaches no program at all: the
        # pointer is free and the button down, and the source never hears of it. The source
        # says when it has the press; until it does, the press is given again.
        for _ in range(PRESSES):
            session.x("xdotool", "mousedown", "1")
            if lines.wait_for("pressed", PRESS_WAIT):
                break
            session.x("xdotool", "mouseup", "1")
        else:
            raise Failure(f"drag {label}: the drag source never got the press")
        steps = 20
        for step in range(1, steps + 1):
            px = start[0] + (target[0] - start[0]) * step // steps
            py = start[1] + (target[1] - start[1]) * step // steps
            session.x("xdotool", "mousemove", "--sync", str(px), str(py))
        # The source tells the target where the pointer is only as it moves, and one place at
        # a time, each once the target has answered the one before; on a busy machine the
        # answers lag behind the pointer. Stir the pointer over the target point until the
        # target has said it takes the drop; only then does a release drop there.
        stir = 0
        deadline = time.monotonic() + BOUND
        while "accepted" not in lines.lines:
            if lines.ended or time.monotonic() > deadline:
                raise Failure(f"drag {label}: the target never took the drag over the list")
            lines.poll(POLL)
            if "accepted" not in lines.lines:
                stir = 1 - stir
                session.x("xdotool", "mousemove", "--sync", str(target[0] + stir),
                          str(target[1]))
        lines.lines.remove("accepted")
        session.x("xdotool", "mouseup", "1")
        return lines.next(f"drag {label}: the drag source got no answer")
    finally:
        source.kill()
        source.wait(timeout=BOUND)


def centre(geometry):
    x, y, w, h = geometry
    return (x + w / 2, y + h / 2)


def check_centred_over(session, box_wid, window, what):
    wx, wy = centre(window)

    def centred(geometry):
        bx, by = centre(geometry)
        return abs(bx - wx) <= 3 and abs(by - wy) <= 3

    # The box may still be taking its final size when it first appears.
    box = session.wait_geometry(box_wid, centred)
    check(centred(box),
          f"{what} opens centred over the window (box at {box[0]},{box[1]} size {box[2]} x "
          f"{box[3]}, window at {window[0]},{window[1]})")


def new_window(session, known, name, by="--name", fits=lambda geometry: True):
    def appeared():
        for wid in sorted(visible_windows(session, name, by) - known, reverse=True):
            try:
                if fits(session.geometry(wid)):
                    return wid
            except Failure:
                pass  # gone again, such as a completion pop-up
        return None
    try:
        return wait_for(appeared, f"a new window named {name!r}")
    except Failure:
        shots = os.environ.get("TRACKFUSE_E2E_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
            session.x("import", "-window", "root",
                      os.path.join(shots, f"drop-{session.args.wm}-no-window.png"), timeout=30)
        raise


def run(session, trackfuse):
    work = session.work
    music = os.path.join(work, "music")
    album = os.path.join(music, "album")
    os.makedirs(os.path.join(album, "sub"))
    contents = {}

    def make(path, tag):
        data = (tag.encode() * 3000) + os.urandom(1024)
        with open(path, "wb") as f:
            f.write(data)
        contents[path] = data
        return path

    one = make(os.path.join(music, "one.mp3"), "one")
    two = make(os.path.join(music, "two.mp3"), "two")
    # Add Folder's order is the natural one: t1, t2, t10. Hidden files and sub-folders stay out.
    tracks = [make(os.path.join(album, n), n) for n in ("t1.mp3", "t2.mp3", "t10.mp3")]
    make(os.path.join(album, ".hidden"), "hidden")
    output = os.path.join(work, "out", "dropped.mp3")
    os.makedirs(os.path.dirname(output))

    session.start_display()
    if session.args.wm == "openbox":
        session.start_window_manager()

    session.app_log = os.path.join(work, "trackfuse.log")
    app = session.start([trackfuse], env=session.env, cwd=work, log=session.app_log)
    wid = session.find_window("^Trackfuse$")
    window = session.wait_geometry(wid, lambda g: g[2:] == (WINDOW_W, WINDOW_H))
    check(window[2:] == (WINDOW_W, WINDOW_H), f"window is {WINDOW_W} x {WINDOW_H}")

    def list_point(geometry):
        return (geometry[0] + LIST_LEFT + LIST_W // 2, geometry[1] + LIST_TOP + LIST_H // 2)

    expected = []

    # 1. A fresh window, before any dialog.
    answer = drag_files(session, [one], list_point(window), "fresh")
    check(answer == "copy", f"a drop on the fresh window's list is taken ({answer})")
    expected.append(one)

    # 2. A drag on the right edge: the size springs back and the place stays.
    ex, ey = window[0] + window[2] - 2, window[1] + 200
    session.x("xdotool", "mousemove", "--sync", str(ex), str(ey))
    session.x("xdotool", "mousedown", "1")
    for step in range(1, 6):
        session.x("xdotool", "mousemove", "--sync", str(ex + 6 * step), str(ey))
    session.x("xdotool", "mouseup", "1")
    after = session.wait_geometry(wid, lambda g: g == window, timeout=5)
    check(after == window, f"an edge drag keeps the window's place and size "
          f"({window} -> {after})")

    # 3. After the file dialog.
    session.click(window[0] + 16 + 40, window[1] + 40 + 16)
    session.answer_dialog("Add File", two)
    expected.append(two)
    answer = drag_files(session, [album, one], list_point(window), "after-dialog")
    check(answer == "copy", f"a drop after the file dialog is taken ({answer})")
    expected += tracks + [one]

    # 4. After a move by the title.
    sx, sy = window[0] + 200, window[1] + 15
    session.x("xdotool", "mousemove", "--sync", str(sx), str(sy))
    session.x("xdotool", "mousedown", "1")
    for step in range(1, 11):
        session.x("xdotool", "mousemove", "--sync", str(sx - 8 * step), str(sy + 5 * step))
    session.x("xdotool", "mouseup", "1")
    window = session.wait_geometry(wid, lambda g: (g[0], g[1]) == (window[0] - 80,
                                                                   window[1] + 50))
    answer = drag_files(session, [two], list_point(window), "after-move")
    check(answer == "copy", f"a drop after moving the window is taken ({answer})")
    expected.append(two)

    # 5. The input box of Edit File Path opens over the window; Escape leaves the entry.
    session.click(window[0] + 60, window[1] + LIST_TOP + 8)
    known = visible_windows(session, "trackfuse", by="--class")
    session.click(window[0] + 300, window[1] + LIST_TOP + 150, button=3)
    # The pop-up menu is a window of the program's own.
    new_window(session, known, "trackfuse", by="--class")
    session.key("e")
    box = session.find_window("^Edit Path$")
    check_centred_over(session, box, window, "the Edit Path box")
    session.key("Escape")
    wait_for(lambda: not visible_windows(session, "^Edit Path$"), "the Edit Path box to close")

    # 6. A merge into one of the listed files is refused with a message box over the window,
    # even once its replacing has been confirmed.
    session.click(window[0] + 184 + 36, window[1] + 40 + 16)
    session.find_window("^Output Path$")
    known = visible_windows(session, "trackfuse", by="--class")
    session.answer_dialog("Output Path", one, replace=True)
    # The file dialog's completion pop-up is the program's too; the message box is the big one.
    message = new_window(session, known, "trackfuse", by="--class",
                         fits=lambda g: g[2] > 200 and g[3] > 60)
    check_centred_over(session, message, window, "the merge's message box")
    session.key("Return")
    wait_for(lambda: message not in visible_windows(session, "trackfuse", by="--class"),
             "the message box to close")
    answer = drag_files(session, [tracks[0]], list_point(window), "after-message")
    check(answer == "copy", f"a drop after the message box is taken ({answer})")
    expected.append(tracks[0])

    # The list holds every drop in order: merge it and compare the bytes.
    session.click(window[0] + 184 + 36, window[1] + 40 + 16)
    session.answer_dialog("Output Path", output)
    want = b"".join(contents[p] for p in expected)
    try:
        wait_for(lambda: os.path.exists(output) and os.path.getsize(output) == len(want),
                 "the merged file")
    except Failure:
        size = os.path.getsize(output) if os.path.exists(output) else None
        raise Failure(f"the merged file: {size} bytes, expected {len(want)}")
    with open(output, "rb") as f:
        merged = f.read()
    check(merged == want, "the merged file holds every dropped file, a dropped folder as its "
          "files in natural order, at the place of the drop")

    app.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("drag_source")
    parser.add_argument("--wm", choices=["openbox", "none"], default="none")
    args = parser.parse_args()
    args.installed = False
    return driver.run_main(run, args, "trackfuse-drop-")


if __name__ == "__main__":
    sys.exit(main())
