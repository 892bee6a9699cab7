#!/usr/bin/env python3
"""Drives the real trackfuse binary as a Wayland client of weston, with real input: weston runs
with its X11 backend inside a private Xvfb, so that xdotool's pointer and keys reach weston
and weston hands them to the program as Wayland events. Checks that the program starts
frameless at 529 x 409, shows no key colour (in weston's own screenshot), drops a button's
hover look once the pointer has left the window, merges two files through the real dialogs,
gets the keyboard back after each dialog, and ends by one click on its Exit button.

Usage: wayland.py TRACKFUSE
Waits for conditions only, each with the generous bound of driver.py."""

import argparse
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
import focus  # noqa: E402
from driver import (BOUND, SCREEN_H, SCREEN_W, WINDOW_H, WINDOW_W, Failure,  # noqa: E402
                    Session, check, close_to, wait_for)

# The title's last row (28) and the borders' outer columns and row, active and inactive.
TITLE_ROW_28 = ((0, 67, 207), (122, 147, 223))
LEFT_OUTER = ((0, 25, 207), (91, 104, 205))
RIGHT_OUTER = ((0, 19, 140), (79, 83, 188))
CLOSE_FACE = (208, 111, 79)
KEY = (255, 0, 255)
# weston's output leaves a strip of the X screen below it, where the pointer is outside weston.
STRIP = 24
OUTPUT_H = SCREEN_H - STRIP
# A place on weston's output away from where weston puts windows' corners.
AWAY = (SCREEN_W - 5, OUTPUT_H - 5)
# How far the pointer's picture may reach above and left of its hot spot, with room to spare.
PARKED_MARGIN = 12


def any_close(pixel, colours):
    return any(close_to(pixel, c) for c in colours)


class WaylandSession(Session):
    def start_weston(self):
        runtime = self.env["XDG_RUNTIME_DIR"]
        self.socket = "trackfuse-e2e"
        self.weston_log = os.path.join(self.work, "weston.log")
        self.start(["weston", "--backend=x11-backend.so", f"--socket={self.socket}",
                    "--use-pixman", "--debug", "--no-config",
                    f"--width={SCREEN_W}", f"--height={OUTPUT_H}"],
                   env=self.env, log=self.weston_log)
        wait_for(lambda: os.path.exists(os.path.join(runtime, self.socket)),
                 "weston did not open its socket")
        # The program logs the pointer events weston sends it (enter, move, leave): where a
        # hover look does not come or go, its log says whether the events came.
        self.app_env = dict(self.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=self.socket,
                            QT_LOGGING_RULES="qt.qpa.wayland.input=true")
        self.app_env.pop("DISPLAY", None)
        # Weston's output window; its place on the X screen maps output to screen points.
        wid = wait_for(lambda: self.visible("--class", "weston"),
                       "weston's window did not appear")[-1]
        self.wait_geometry(wid, lambda g: g[2:] == (SCREEN_W, OUTPUT_H))
        gx, gy, _, _ = self.geometry(wid)
        check((gx, gy) == (0, 0), "weston's output starts at the X screen's corner")

    def enter_at(self, x, y):
        """Moves the pointer to a point of weston's output so that weston's pointer is there too.
        weston's X11 backend moves its own pointer by the X pointer's motion, relative to where
        it last saw it, and learns where the pointer really is only when it enters weston's
        window. An entry handled while weston starts can leave the two apart for good (seen: the
        X pointer at the centre, weston's at 0,0), and every move after lands off by as much,
        so a hover or a click misses. The pointer therefore leaves weston's window for the strip
        below it and enters it again at the point itself; from then on the two move together."""
        self.pointer_at(x, SCREEN_H - STRIP // 2)
        self.pointer_at(x, y)

    def park(self):
        """Moves the pointer away from the window, to the corner that screen comparisons leave
        out."""
        self.x("xdotool", "mousemove", "--sync", *map(str, AWAY))

    def weston_screenshot(self):
        """weston's own picture of its output, as a pixel reader."""
        shots = os.path.join(self.work, "shots")
        os.makedirs(shots, exist_ok=True)
        for old in glob.glob(os.path.join(shots, "*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], env=self.app_env, cwd=shots,
                       capture_output=True, timeout=BOUND)
        png = wait_for(lambda: glob.glob(os.path.join(shots, "wayland-screenshot-*.png")),
                       "weston-screenshooter wrote no picture")[0]
        raw = png + ".rgb"
        width = int(self.x("identify", "-format", "%w", png))
        self.x("convert", png, "-depth", "8", "rgb:" + raw)
        with open(raw, "rb") as f:
            data = f.read()
        return lambda px, py: tuple(data[(py * width + px) * 3:(py * width + px) * 3 + 3])


def find_window(pixel):
    """The window's outer box (x, y, w, h) found from its art, or None while it is not shown."""
    for py in range(0, SCREEN_H - 30, 1):
        run_start, run = None, 0
        for px in range(0, SCREEN_W):
            if any_close(pixel(px, py), TITLE_ROW_28):
                if run == 0:
                    run_start = px
                run += 1
                if run >= 400:
                    break
            else:
                run = 0
        if run < 400:
            continue
        top = py - 28
        mid = py + 40
        left = next((px for px in range(max(0, run_start - 12), run_start + 1)
                     if any_close(pixel(px, mid), LEFT_OUTER)), None)
        right = next((px for px in range(min(SCREEN_W - 1, run_start + 560), run_start, -1)
                      if any_close(pixel(px, mid), RIGHT_OUTER)), None)
        if left is None or right is None:
            return None
        centre = (left + right) // 2
        bottom = next((qy for qy in range(min(SCREEN_H - 1, top + 440), py, -1)
                       if any_close(pixel(centre, qy), RIGHT_OUTER)), None)
        if bottom is None:
            return None
        return left, top, right - left + 1, bottom - top + 1
    return None


def changes(before, after, skip):
    """The points (of every other row and column) that differ between two readings of the
    screen, outside the skipped boxes and the corner where the pointer is parked: weston draws
    its pointer into its output once it has handled the move, which may come after a reading
    taken as soon as the X server has the pointer there. The corner holds the whole pointer:
    its picture and its shadow start up to 3 pixels above and left of its hot spot."""
    parked = (AWAY[0] - PARKED_MARGIN, AWAY[1] - PARKED_MARGIN,
              SCREEN_W - AWAY[0] + PARKED_MARGIN, OUTPUT_H - AWAY[1] + PARKED_MARGIN)
    skip = list(skip) + [parked]
    found = []
    for py in range(0, SCREEN_H, 2):
        for px in range(0, SCREEN_W, 2):
            if any(sx <= px < sx + sw and sy <= py < sy + sh for sx, sy, sw, sh in skip):
                continue
            if before(px, py) != after(px, py):
                found.append((px, py))
    return found


def differing(before, after, skip):
    return len(changes(before, after, skip))


def wait_back(session, before, skip, what):
    """Waits until the screen outside skip is as it was in before; where it never gets back,
    the failure says where it still differs and how."""
    last = []

    def back():
        shot = session.screenshot("after")
        last[:] = [(p, before(*p), shot(*p)) for p in changes(before, shot, skip)]
        return not last

    try:
        wait_for(back, what)
    except Failure as failure:
        xs = [p[0] for p, _, _ in last]
        ys = [p[1] for p, _, _ in last]
        raise Failure(f"{failure}: {len(last)} points still differ, within x {min(xs)}-{max(xs)}"
                      f", y {min(ys)}-{max(ys)}; for example {last[:4]}") from None


def run(session, trackfuse):
    work = session.work
    music = os.path.join(work, "music")
    os.makedirs(music)
    contents = {}
    for name in ("a.mp3", "b.mp3"):
        data = (name.encode() * 5000) + os.urandom(4096)
        with open(os.path.join(music, name), "wb") as f:
            f.write(data)
        contents[name] = data
    output = os.path.join(work, "out", "merged.mp3")
    os.makedirs(os.path.dirname(output))

    session.start_display()
    session.start_weston()
    session.app_log = os.path.join(work, "trackfuse.log")
    app = session.start([trackfuse], env=session.app_env, cwd=work, log=session.app_log)

    box = wait_for(lambda: find_window(session.screenshot("start")),
                   "the window did not appear on weston")
    x, y, w, h = box
    check((w, h) == (WINDOW_W, WINDOW_H), f"window is {WINDOW_W} x {WINDOW_H} (got {w} x {h})")
    check(app.poll() is None, "the program runs as a Wayland client")

    # Park the pointer away from the window, weston's with it, then read weston's own picture.
    session.enter_at(*AWAY)
    shot = session.weston_screenshot()
    magenta = [(px, py) for py in range(y, y + h) for px in range(x, x + w)
               if shot(px, py) == KEY]
    check(not magenta, f"no key colour in weston's screenshot ({len(magenta)} found)")
    outside = shot(x + w // 2, max(0, y - 3))
    check(not any_close(outside, TITLE_ROW_28) and shot(x, y) != shot(x + 5, y + 5),
          f"no decoration around the window, corner cut ({shot(x, y)})")

    # Hover the close button, then leave the window in one jump: the hover look must end.
    cx, cy = x + 496 + 10, y + 6 + 10  # the close button
    session.pointer_at(cx, cy)
    wait_for(lambda: not close_to(session.screenshot("hover")(x + 499, y + 16), CLOSE_FACE),
             "the close button shows no hover look")
    session.park()
    wait_for(lambda: close_to(session.screenshot("left")(x + 499, y + 16), CLOSE_FACE),
             "the close button kept its hover look after the pointer left")
    check(True, "hover ends once the pointer has left the window")

    # Two files through the real file dialog, then a merge through the real output dialog.
    # A dialog is there once much of the screen beside the window has changed, gone once that
    # part is back as it was (the shell's panel with its clock left out).
    panel = (0, 0, SCREEN_W, 40)

    def through_dialog(bx, by, text):
        # The pointer goes to the button first: weston draws it into the picture.
        session.pointer_at(bx, by)
        before = session.screenshot("before")
        session.click(bx, by)
        wait_for(lambda: differing(before, session.screenshot("dialog"), [box, panel]) > 2000,
                 "no dialog appeared")
        session.x("xdotool", "type", "--delay", "15", text)
        session.key("Return")
        wait_back(session, before, [box, panel], "the dialog did not close")

    for name in ("a.mp3", "b.mp3"):
        through_dialog(x + 16 + 40, y + 40 + 16, os.path.join(music, name))
    through_dialog(x + 184 + 36, y + 40 + 16, output)
    session.wait_merged("merged.mp3")
    with open(output, "rb") as f:
        merged = f.read()
    check(merged == contents["a.mp3"] + contents["b.mp3"],
          "merged file is a.mp3 then b.mp3, byte for byte")

    # The keyboard comes back after each dialog: the list's first entry is selected with a
    # click, then each dialog is opened by a key and closed by a key, and the arrow keys, typed
    # with the pointer off the window, move the selection. The title is never active while a
    # dialog is open (where weston places the dialog over it, none of it shows), and is active
    # again once it has gone.
    session.click(x + 60, y + focus.LIST_TOP + 8)
    wait_for(lambda: focus.selected_row(session.screenshot("select"), box) == 0,
             "the first entry to be selected")

    def active_title_pixels(pixel):
        return sum(close_to(pixel(px, y + 22), focus.TITLE_ACTIVE) for px in range(x, x + w))

    def after_dialog(open_it, close_keys, what, before=None, unlike=None):
        """Opens a dialog with open_it, closes it with keys and checks the title and the keys.
        before is the screen without any dialog, unlike one with the dialog that leads to
        this one."""
        session.park()
        before = before or session.screenshot("before")
        open_it()

        def shown():
            shot = session.screenshot("dialog")
            new = differing(before, shot, [box, panel]) > 2000 and (
                not unlike or differing(unlike, shot, [box, panel]) > 2000)
            return shot if new else None

        check(active_title_pixels(wait_for(shown, f"{what} did not appear")) == 0,
              f"the title is not active while {what} is open")
        session.key(*close_keys)
        wait_back(session, before, [box, panel], f"{what} did not close")
        session.park()
        wait_for(lambda: focus.title_look(session.screenshot("look"), box) == "active",
                 f"the title did not turn active after {what}")
        row = focus.selected_row(session.screenshot("row"), box)
        key, wanted = ("Up", 0) if row == 1 else ("Down", 1)
        session.key(key)
        wait_for(lambda: focus.selected_row(session.screenshot("moved"), box) == wanted,
                 f"{key} did not move the selection after {what}")
        check(True, f"after {what}, the title is active and {key} moves the selection")

    after_dialog(lambda: session.key("alt+a"), ["Escape"], "Add File")
    after_dialog(lambda: session.key("alt+m"), ["Escape"], "Output Path")
    # A merge onto a listed file: the message box, closed by its OK button's key.
    session.park()
    empty = session.screenshot("before")
    session.key("alt+m")
    output_path = wait_for(
        lambda: (lambda shot: shot if differing(empty, shot, [box, panel]) > 2000 else None)(
            session.screenshot("dialog")), "Output Path did not appear")
    session.x("xdotool", "type", "--delay", "15", os.path.join(music, "a.mp3"))
    # The file exists, so the replace question comes first; Yes leads to the refusal.
    session.key("Return")
    question = wait_for(
        lambda: (lambda shot: shot if differing(output_path, shot, [box, panel]) > 2000 else None)(
            session.screenshot("question")), "the replace question did not appear")
    after_dialog(lambda: session.key("y"), ["Return"], "the message box", empty, question)

    # Exit with the Exit button: one click ends the program, the window having its keyboard
    # and pointer back since the last dialog closed.
    session.click(x + 256 + 36, y + 40 + 16)
    try:
        app.wait(timeout=driver.BOUND)
    except subprocess.TimeoutExpired:
        raise Failure("the Exit button did not end the program")
    check(app.returncode == 0, "one click on the Exit button ends the program")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    args = parser.parse_args()
    args.wm = "weston"
    args.installed = False
    return driver.run_main(run, args, "trackfuse-wayland-", session_class=WaylandSession,
                           logs=("app_log", "weston_log"))


if __name__ == "__main__":
    sys.exit(main())
