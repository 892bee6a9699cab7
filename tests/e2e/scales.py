#!/usr/bin/env python3
"""The skin on a real X server at fractional scales: the window's shape is cut by the server in
device pixels, so a region that the toolkit scales badly leaves gaps, or lets the key colour
through, that no offscreen test can see.

Usage: scales.py TRACKFUSE [--scales 1.25,1.5,1.75]
For each scale: the cut-out is only the two top corners, each row cut a little less than the row
above it and nothing below them, so no row or column of the window is missing; no key colour
shows; the caption's white stands inside the title strip."""

import argparse
import math
import os
import signal
import sys

import driver
from driver import check, close_to, wait_for

# The window's design size, the corners' depth and the title strip's height, in logical pixels.
WIDTH, HEIGHT, CORNER_ROWS, TITLE_HEIGHT = 529, 409, 6, 27
SURFACE = (236, 233, 216)


# The backdrop's colour, which shows wherever the window is cut away: one that the art has not.
BACKGROUND = (31, 127, 63)


def check_scale(session, trackfuse, scale):
    background = BACKGROUND
    env = dict(session.env, QT_SCALE_FACTOR=str(scale))
    session.app_log = os.path.join(session.work, f"trackfuse-{scale}.log")
    app = session.start([trackfuse], env=env, cwd=session.work, log=session.app_log)
    wid = session.find_window("^Trackfuse$")
    want = (round(WIDTH * scale), round(HEIGHT * scale))
    x, y, w, h = session.wait_geometry(wid, lambda g: abs(g[2] - want[0]) <= 1)
    check(abs(w - want[0]) <= 1 and abs(h - want[1]) <= 1,
          f"at {scale}: the window is {w} x {h} device pixels (design {want[0]} x {want[1]})")


    def painted():
        pixel = session.screenshot(f"scale-{scale}")
        # Painted once the surface shows below the list and the title is drawn to its corners.
        return pixel if not close_to(pixel(x + w // 2, y + h - 3), background) and not close_to(
            pixel(x + w // 2, y + 1), background) else None

    pixel = wait_for(painted, f"at {scale}: the window was not painted", timeout=60)

    gaps, previous = [], None
    for row in range(h):
        cut = [c for c in range(w) if close_to(pixel(x + c, y + row), background)]
        left = next((i for i, c in enumerate(cut) if c != i), len(cut))
        # Cut pixels may only run in from the two ends of the row.
        right = cut[left:]
        if right != list(range(w - len(right), w)):
            gaps.append((row, "inside"))
        if previous is not None and len(cut) > previous:
            gaps.append((row, f"{len(cut)} cut after {previous}"))
        if row >= math.ceil(CORNER_ROWS * scale) and cut:
            gaps.append((row, f"{len(cut)} cut below the corners"))
        previous = len(cut)
    check(not gaps, f"at {scale}: only the two top corners are cut away, row by row less {gaps[:4]}")

    magenta = sum(1 for row in range(h) for c in range(w)
                  if pixel(x + c, y + row) == (255, 0, 255))
    check(magenta == 0, f"at {scale}: no key colour shows ({magenta} pixels)")

    strip = math.floor(TITLE_HEIGHT * scale)
    white_in = sum(1 for row in range(strip) for c in range(w // 2)
                   if pixel(x + c, y + row) == (255, 255, 255))
    white_below = sum(1 for row in range(strip, strip + round(10 * scale)) for c in range(w // 2)
                      if pixel(x + c, y + row) == (255, 255, 255))
    check(white_in > 0 and white_below == 0,
          f"at {scale}: the caption stands inside the title strip "
          f"({white_in} white pixels in it, {white_below} below it)")

    os.killpg(app.pid, signal.SIGKILL)
    app.wait()
    session.wait_gone("^Trackfuse$")


def run(session, trackfuse):
    session.start_display()
    # A backdrop of a colour the art has not, under the window: it shows wherever the window is
    # cut away. (The server leaves a root window's background unpainted there.)
    colour = "#%02x%02x%02x" % BACKGROUND
    session.start(["display", "-backdrop", "-background", colour, "-size", "4x4", "xc:" + colour],
                  env=session.env)
    wait_for(lambda: close_to(session.screenshot("backdrop")(1, 1), BACKGROUND),
             "the backdrop did not appear")
    for scale in session.args.scales.split(","):
        check_scale(session, trackfuse, float(scale))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--scales", default="1.25,1.5,1.75")
    parser.add_argument("--wm", default="none")
    return driver.run_main(run, parser.parse_args(), "trackfuse-scales-")


if __name__ == "__main__":
    sys.exit(main())
