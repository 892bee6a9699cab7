#!/usr/bin/env python3
"""What a screen reader hears of the real trackfuse window, read through AT-SPI, the Linux
accessibility bus, by a real client (pyatspi) on a private Xvfb display and D-Bus session:
the window is a frame named by its caption, the file list has a name and a description, and
the seven buttons are named push buttons. A second run under LANG=de_DE.UTF-8 hears them in
German.

Usage: dbus-run-session -- atspi.py TRACKFUSE"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import Failure, check  # noqa: E402

import pyatspi  # noqa: E402


class Args:
    wm = "none"
    installed = False


def find_app(name, pid, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if (app is not None and app.name.lower() == name and app.childCount > 0
                    and app.get_process_id() == pid):
                return app
        time.sleep(0.2)
    raise Failure(f"no application {name!r} of process {pid} on the accessibility bus")


def descendants(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)


def check_window(session, trackfuse, lang, texts):
    """Starts the program under the locale lang and checks what AT-SPI reads of its window
    against texts; ends the program again."""
    env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG=lang)
    env.pop("LC_ALL", None)
    env.pop("LANGUAGE", None)
    session.app_log = os.path.join(session.work, f"trackfuse-{lang}.log")
    proc = session.start([trackfuse], env=env, cwd=session.work, log=session.app_log)
    session.find_window("^Trackfuse$")

    app = find_app("trackfuse", proc.pid)
    windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
    frames = [w for w in windows if w.getRole() == pyatspi.ROLE_FRAME]
    check(len(frames) == 1, "the program shows one top-level frame "
          f"(roles {[w.getRoleName() for w in windows]})")
    frame = frames[0]
    check(frame.name == "Trackfuse", f"the frame is named by its caption ({frame.name!r})")

    nodes = list(descendants(frame))
    lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_LIST]
    check(len(lists) == 1, f"one list in the window ({len(lists)} found)")
    check(lists[0].name == texts["list"], f"the list has a name ({lists[0].name!r})")
    check(texts["order"] in lists[0].description,
          f"the list has a description ({lists[0].description!r})")
    labels = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_LABEL]
    check(texts["count"] in labels, f"the count label reads {texts['count']!r} ({labels})")

    buttons = sorted(n.name for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    check(buttons == sorted(texts["buttons"]), f"seven named push buttons {buttons}")
    os.killpg(proc.pid, signal.SIGKILL)
    proc.wait(timeout=30)


def run(session, trackfuse):
    session.start_display()
    # The accessibility bus follows the display; the program's own session shares our D-Bus.
    os.environ["DISPLAY"] = session.env["DISPLAY"]
    check_window(session, trackfuse, "C.UTF-8", {
        "list": "Files to merge", "order": "merge order", "count": "Files: 0",
        "buttons": ["Add Mp3 File", "Add Folder", "MERGE", "Exit", "Close", "Maximize",
                    "Minimize"]})
    check_window(session, trackfuse, "de_DE.UTF-8", {
        "list": "Zu verbindende Dateien", "order": "in dieser Reihenfolge", "count": "Dateien: 0",
        "buttons": ["+ MP3-Datei", "+ Ordner", "VERBINDEN", "Beenden", "Schließen",
                    "Maximieren", "Minimieren"]})


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    args = Args()
    args.trackfuse = sys.argv[1]
    return driver.run_main(run, args, "trackfuse-atspi-")


if __name__ == "__main__":
    sys.exit(main())
