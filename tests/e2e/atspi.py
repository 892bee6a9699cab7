#!/usr/bin/env python3
"""What a screen reader hears of the real trackfuse window, read through AT-SPI, the Linux
accessibility bus, by a real client (pyatspi) on a private Xvfb display and D-Bus session:
the window is a frame named by its caption, the file list has a name and a description, and
the seven buttons are named push buttons.

Usage: dbus-run-session -- atspi.py TRACKFUSE"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import Failure, check  # noqa: E402

import pyatspi  # noqa: E402


class Args:
    wm = "none"
    installed = False


def find_app(name, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower() == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    raise Failure(f"no application {name!r} on the accessibility bus")


def descendants(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)


def run(session, trackfuse):
    session.start_display()
    # The accessibility bus follows the display; the program's own session shares our D-Bus.
    os.environ["DISPLAY"] = session.env["DISPLAY"]
    env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    session.app_log = os.path.join(session.work, "trackfuse.log")
    session.start([trackfuse], env=env, cwd=session.work, log=session.app_log)
    session.find_window("^Trackfuse$")

    app = find_app("trackfuse")
    windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
    frames = [w for w in windows if w.getRole() == pyatspi.ROLE_FRAME]
    check(len(frames) == 1, "the program shows one top-level frame "
          f"(roles {[w.getRoleName() for w in windows]})")
    frame = frames[0]
    check(frame.name == "Trackfuse", f"the frame is named by its caption ({frame.name!r})")

    nodes = list(descendants(frame))
    lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_LIST]
    check(len(lists) == 1, f"one list in the window ({len(lists)} found)")
    check(lists[0].name == "Files to merge", f"the list has a name ({lists[0].name!r})")
    check("merge order" in lists[0].description,
          f"the list has a description ({lists[0].description!r})")

    buttons = sorted(n.name for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    check(buttons == sorted(["Add Mp3 File", "Add Folder", "MERGE", "Exit", "Close",
                             "Maximize", "Minimize"]), f"seven named push buttons {buttons}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    args = Args()
    args.trackfuse = sys.argv[1]
    return driver.run_main(run, args, "trackfuse-atspi-")


if __name__ == "__main__":
    sys.exit(main())
