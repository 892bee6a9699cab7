#!/usr/bin/env python3
"""The window's activation around its modal dialogs, on a private Xvfb display with real X
input: while Add File, Add Folder, Output Path, a message box or Edit Path is open, the
window's title shows the inactive look; once the dialog has closed, the title is active again
and the arrow keys, typed with the pointer away from the window, move the list's selection.

Usage: focus.py TRACKFUSE [--wm openbox|none]"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import SCREEN_H, SCREEN_W, WINDOW_H, WINDOW_W, Failure, check, close_to  # noqa: E402
from drop import (LIST_H, LIST_LEFT, LIST_TOP, LIST_W, new_window,  # noqa: E402
                  visible_windows, wait_for)

# The title strip at mid-width, row 22, in each look.
TITLE_ACTIVE, TITLE_INACTIVE = (0, 101, 253), (129, 167, 232)


def title_look(pixel, window):
    colour = pixel(window[0] + window[2] // 2, window[1] + 22)
    if close_to(colour, TITLE_ACTIVE):
        return "active"
    return "inactive" if close_to(colour, TITLE_INACTIVE) else f"neither {colour}"


def selected_row(pixel, window):
    """The index of the one highlighted row of the list, None when no row is, read down a column
    near the list's right edge, clear of the entries' text."""
    column = window[0] + LIST_LEFT + LIST_W - 12
    top, bottom = window[1] + LIST_TOP + 2, window[1] + LIST_TOP + LIST_H - 3
    empty = pixel(column, bottom)
    runs, start = [], None
    for py in range(top, bottom + 1):
        marked = not close_to(pixel(column, py), empty, 8)
        if marked and start is None:
            start = py
        elif not marked and start is not None:
            runs.append((start, py - start))
            start = None
    runs = [run for run in runs if run[1] >= 8]
    if len(runs) != 1:
        return None
    start, height = runs[0]
    return round((start - top) / height)


def settled(read, wanted, what):
    """What read() gives once it gives wanted, or the last it gave at the bound."""
    seen = []
    try:
        wait_for(lambda: seen.append(read()) or seen[-1] == wanted, what)
    except Failure:
        pass
    return seen[-1]


class Steps:
    def __init__(self, session, window):
        self.session = session
        self.window = window
        self.away = (SCREEN_W - 5, SCREEN_H - 5)

    def shot(self, name):
        return self.session.screenshot(name)

    def open_dialog(self, open_it, find_it, what):
        """Opens a dialog, moves it off the window so that the title shows, and checks the
        title's inactive look while the dialog is open; returns the dialog's window."""
        known = visible_windows(self.session, "trackfuse", by="--class")
        open_it()
        dialog = find_it(known)
        _, y, _, h = self.window
        self.session.x("xdotool", "windowmove", "--sync", dialog, "0", str(y + h + 8))
        look = settled(lambda: title_look(self.shot("under"), self.window), "inactive",
                       "the title to turn inactive")
        check(look == "inactive",
              f"the title shows the inactive look while {what} is open ({look})")
        return dialog

    def after_close(self, dialog, what):
        """The dialog is gone: the title turns active and the arrow keys move the selection,
        with the pointer parked off the window."""
        wait_for(lambda: dialog not in visible_windows(self.session, "trackfuse", by="--class"),
                 f"{what} to close")
        self.session.pointer_at(*self.away)
        look = settled(lambda: title_look(self.shot("after"), self.window), "active",
                       "the title to turn active")
        check(look == "active", f"the title is active again after {what} ({look})")
        before = selected_row(self.shot("before-keys"), self.window)
        key, wanted = ("Up", before - 1) if before else ("Down", 1 if before == 0 else 0)
        self.session.key(key)
        row = settled(lambda: selected_row(self.shot("keys"), self.window), wanted,
                      "the selection to move")
        check(row == wanted, f"after {what}, {key} moves the list's selection from row "
              f"{before} to {wanted} (now {row})")


def run(session, trackfuse):
    work = session.work
    music = os.path.join(work, "music")
    album = os.path.join(music, "album")
    os.makedirs(album)
    for path in [os.path.join(music, n) for n in ("a.mp3", "b.mp3")] + \
            [os.path.join(album, n) for n in ("t1.mp3", "t2.mp3")]:
        with open(path, "wb") as f:
            f.write(os.path.basename(path).encode() * 100)
    output = os.path.join(work, "out", "merged.mp3")
    os.makedirs(os.path.dirname(output))

    session.start_display()
    if session.args.wm == "openbox":
        session.start_window_manager()
    session.app_log = os.path.join(work, "trackfuse.log")
    # Two entries from the command line; the first is selected with a click, as a person
    # starts to work on the list.
    session.start([trackfuse, os.path.join(music, "a.mp3"), os.path.join(music, "b.mp3")],
                  env=session.env, cwd=work, log=session.app_log)
    wid = session.find_window("^Trackfuse$")
    window = session.wait_geometry(wid, lambda g: g[2:] == (WINDOW_W, WINDOW_H))
    x, y = window[0], window[1]
    session.click(x + 60, y + LIST_TOP + 8)
    wait_for(lambda: selected_row(session.screenshot("start"), window) == 0,
             "the first entry to be selected")
    steps = Steps(session, window)

    def titled(title):
        return lambda known: session.find_window("^" + title + "$")

    # The commands are given by their access keys, which reach the window only while it has
    # the keyboard; a click on a button would also move the focus from the list to it.
    def through_file_dialog(access_key, title, text):
        dialog = steps.open_dialog(lambda: session.key(access_key), titled(title), title)
        session.answer_dialog("^" + title + "$", text)
        steps.after_close(dialog, title)

    through_file_dialog("alt+a", "Add File", os.path.join(music, "b.mp3"))
    through_file_dialog("alt+d", "Add Folder", os.path.join(album, "Add Folder"))
    through_file_dialog("alt+m", "Output Path", output)
    session.wait_merged(os.path.basename(output))

    # A merge onto a listed file is refused with a message box.
    def merge_onto_listed():
        session.key("alt+m")
        # The file exists, so the replace question comes first; Yes leads to the refusal.
        session.answer_dialog("^Output Path$", os.path.join(music, "a.mp3"), replace=True)

    # The file dialog's completion pop-up is the program's too; the message box is the big one.
    message = steps.open_dialog(
        merge_onto_listed,
        lambda known: new_window(session, known, "trackfuse", by="--class",
                                 fits=lambda g: g[2] > 200 and g[3] > 60),
        "the message box")
    session.key("Return")
    steps.after_close(message, "the message box")

    def edit_path():
        session.click(x + 300, y + LIST_TOP + 150, button=3)
        wait_for(lambda: visible_windows(session, "trackfuse", by="--class") - {wid},
                 "the pop-up menu")
        session.key("e")

    box = steps.open_dialog(edit_path, titled("Edit Path"), "Edit Path")
    session.key("Escape")
    steps.after_close(box, "Edit Path")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--wm", choices=["openbox", "none"], default="none")
    args = parser.parse_args()
    args.installed = False
    return driver.run_main(run, args, "trackfuse-focus-")


if __name__ == "__main__":
    sys.exit(main())
