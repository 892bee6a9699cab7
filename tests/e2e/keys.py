#!/usr/bin/env python3
"""The window in the hands of someone who uses only the keyboard, read as a screen reader reads
it (pyatspi, on a private Xvfb display and D-Bus session), with openbox or without a window
manager. After every dialog and question, where the keys go is checked three ways: the window
manager's active window, the X keyboard focus, and a Down that moves the list's selection as
the screen shows it.

One run does the whole job with keys: add a file, open the list's menu with Shift+F10, move an
entry, choose the clean join, Tab to MERGE and press it with Space, and answer the replace
question: with openbox Yes by Alt+Y with the pointer away from the window, and the merge is
made; without a window manager No by Return, which must leave the keys in the output dialog,
and Escape there. With openbox, a Stop that
lands as the merge ends is told, and the keys come back. The accessibility tree along the way:
menu entries named by their captions, the hidden menu holder and the caption's shadow left out,
the band a status bar named by its text.

Usage: dbus-run-session -- keys.py TRACKFUSE [--wm openbox|none]"""

import argparse
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import SCREEN_H, SCREEN_W, WINDOW_H, WINDOW_W, check, wait_for  # noqa: E402
from atspi import descendants, find_app  # noqa: E402
from merge_watch import interpreters, end_interpreters  # noqa: E402
from mp3_join import lame  # noqa: E402
import focus  # noqa: E402

import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

MERGE_BUTTON = (184, 40, 73, 33)  # in window pixels
# From MERGE back to the list: Add Folder, Add Mp3 File, the list.
BACK_FROM_MERGE = ("shift+Tab", "shift+Tab", "shift+Tab")


class Keys:
    def __init__(self, session, wid):
        self.session = session
        self.wid = int(wid)
        self.away = (SCREEN_W - 5, SCREEN_H - 5)

    def program_windows(self):
        return {int(w) for w in self.session.visible("--class", "trackfuse")}

    def focus(self):
        result = subprocess.run(["xdotool", "getwindowfocus"], env=self.session.env,
                                capture_output=True, text=True)
        return int(result.stdout.strip() or 0)

    def active(self):
        out = self.session.x("xprop", "-root", "_NET_ACTIVE_WINDOW").split()[-1]
        return int(out, 16)

    def keys_at(self, window):
        """Whether the window manager (where there is one) and the X server give window the
        keyboard."""
        if self.session.args.wm == "openbox" and self.active() != window:
            return False
        return self.focus() == window

    def wait_keys_at(self, window, what):
        wait_for(lambda: self.keys_at(window), f"the keys to go to {what}")

    def new_window(self, known, what):
        return wait_for(lambda: next(iter(self.program_windows() - known), None),
                        f"{what} to open")

    def open_with(self, keys, what, name=None):
        """Presses keys and returns the window named name that they open, once it has the
        keyboard; without a name, a pop-up menu, which takes the keyboard by a grab that moves
        neither the activation nor the focus."""
        known = self.program_windows()
        self.session.key(*keys)
        popup = name is None
        if popup:
            window = self.new_window(known, what)
        else:
            window = wait_for(lambda: next(iter(
                {int(w) for w in self.session.visible("--name", name)} - known), None),
                f"{what} to open")
        if not popup:
            self.wait_keys_at(window, what)
        return window

    def confirm_name(self):
        """Return in Output Path on an existing name, until the replace question comes: a Return
        that meets the name box's list of completions only closes that list."""
        named = lambda: {int(w) for w in self.session.visible("--name", "^Output Path$")}
        known = named()
        for _ in range(2):
            self.session.key("Return")
            try:
                window = wait_for(lambda: next(iter(named() - known), None),
                                  "the replace question", timeout=driver.BOUND / 6)
            except driver.Failure:
                continue
            self.wait_keys_at(window, "the replace question")
            return window
        raise driver.Failure("Return in Output Path brought no replace question")

    def wait_closed(self, window, what):
        wait_for(lambda: window not in self.program_windows(), f"{what} to close")

    def type(self, text):
        self.session.x("xdotool", "type", "--delay", "15", text)


def list_node(app):
    lists = [n for n in descendants(app) if n.getRole() == pyatspi.ROLE_LIST]
    if len(lists) != 1:
        raise driver.Failure(f"one list expected in the window, {len(lists)} found")
    return lists[0]


# The screen shows which entry is selected: the entries' selected state on the accessibility bus
# was seen stale in this Qt once the entries had been read before.
SCREEN = {}


def selected_row(_lst):
    return focus.selected_row(SCREEN["session"].screenshot("selection"), SCREEN["window"])


def entries(lst):
    lst.clearCache()
    names = []
    for i in range(lst.childCount):
        entry = lst.getChildAtIndex(i)
        entry.clearCache()
        names.append(entry.name)
    return names


def keys_reach_list(keys, lst, what, via=()):
    """The main window has the keyboard, and Down or Up moves the list's selection; via: the
    keys that take the focus from a button back to the list first."""
    keys.wait_keys_at(keys.wid, "the main window")
    if via:
        keys.session.key(*via)
    before = selected_row(lst)
    count = lst.childCount
    key, wanted = ("Up", before - 1) if before else ("Down", 1 if before == 0 else 0)
    if before is not None and before == 0 and count < 2:
        raise driver.Failure("the list needs two entries to show a move")
    keys.session.key(key)
    try:
        wait_for(lambda: selected_row(lst) == wanted, "the selection to move", timeout=30)
    except driver.Failure:
        pass
    check(selected_row(lst) == wanted,
          f"after {what}, the keys are in the window: {key} moves the selection from row "
          f"{before} to {wanted} (now {selected_row(lst)})")
    # Back where it was, so the next check starts from the same place.
    keys.session.key("Down" if key == "Up" else "Up")
    wait_for(lambda: selected_row(lst) == before, "the selection to move back", timeout=30)


def focus_mark(session, window):
    """Dark pixels along the inner left edge of MERGE, where a focused button draws its mark."""
    pixel = session.screenshot("mark")
    left, top, _, height = MERGE_BUTTON
    column = window[0] + left + 3
    return sum(sum(pixel(column, window[1] + top + y)) < 200 for y in range(4, height - 4))


def settings_say(session, key):
    path = os.path.join(session.env["HOME"], ".config", "Trackfuse", "Trackfuse.conf")
    return os.path.exists(path) and key in open(path).read()


def log_text(session):
    with open(session.app_log, errors="replace") as f:
        return f.read()


def keyboard_run(session, keys, app, window, music, out):
    lst = list_node(app)

    # The caption is heard once, and the band is a status bar.
    nodes = list(descendants(app))
    captions = [n for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and n.name == "Trackfuse"]
    check(len(captions) == 1, f"the title caption is listed once ({len(captions)} found)")
    bars = [n for n in nodes if n.getRole() == pyatspi.ROLE_STATUS_BAR]
    check(len(bars) == 1, f"the band is a status bar ({len(bars)} found)")

    # Add a file through Add File, by its access key.
    dialog = keys.open_with(["alt+a"], "Add File", "^Add File$")
    keys.type(os.path.join(music, "b.mp3"))
    session.key("Return")
    keys.wait_closed(dialog, "Add File")
    wait_for(lambda: lst.childCount == 2, "the second entry")
    session.key("Home")
    wait_for(lambda: selected_row(lst) == 0, "the first entry to be selected")
    keys_reach_list(keys, lst, "Add File")

    # Shift+F10 opens the list's menu at the selection; its entries carry their captions only.
    session.key("End")
    wait_for(lambda: selected_row(lst) == 1, "the second entry to be selected")
    focused = []

    def on_focus(event):
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_MENU_ITEM:
            focused.append(event.source)

    # The open menu is found as a screen reader finds it: by the entry that takes the focus.
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    menu = keys.open_with(["shift+F10"], "the pop-up menu")
    session.key("Down")

    def pumped():
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return focused

    entry = wait_for(pumped, "an entry of the menu to take the focus")[-1]
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    popup = entry.parent
    names = [popup.getChildAtIndex(i).name for i in range(popup.childCount)]
    check("Move Up" in names and "Add Mp3 File" in names and not any("\t" in n for n in names),
          f"menu entries are named by their captions, without shortcut text ({names[:4]}...)")
    frames = [app.getChildAtIndex(i).name for i in range(app.childCount)]
    check("xp_canvas1" not in frames, f"the hidden menu holder is not listed ({frames})")
    session.key("u")
    keys.wait_closed(menu, "the pop-up menu")
    wait_for(lambda: entries(lst)[0].endswith("b.mp3"), "the entry to move up")
    check(selected_row(lst) == 0, "Move Up from the keyboard moves the entry and keeps it selected")

    # The clean join, by its access letter.
    menu = keys.open_with(["Menu"], "the pop-up menu by the Menu key")
    session.key("c")
    keys.wait_closed(menu, "the pop-up menu")
    wait_for(lambda: settings_say(session, "cleanMp3Join=true"), "the clean join to be chosen")
    check(True, "C in the menu chooses the clean join")
    keys_reach_list(keys, lst, "the pop-up menu")

    # Tab from the list reaches MERGE third, with its mark; Space presses it.
    unmarked = focus_mark(session, window)
    session.key("Tab", "Tab", "Tab")
    merge_button = [n for n in descendants(app)
                    if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "MERGE"][0]
    wait_for(lambda: merge_button.getState().contains(pyatspi.STATE_FOCUSED), "MERGE to be focused")
    marked = wait_for(lambda: focus_mark(session, window) > unmarked + 5 and focus_mark(
        session, window), "the focus mark on MERGE")
    check(True, f"Tab reaches MERGE, which shows its focus mark ({unmarked} -> {marked} dark "
          "pixels along its inner edge)")
    before = session.merges_told("out.mp3")
    dialog = keys.open_with(["space"], "Output Path, by Space on MERGE", "^Output Path$")
    keys.type(out)
    if session.args.wm == "none":
        # No by Return: the keys stay in the output dialog, which Escape then closes.
        question = keys.confirm_name()
        session.key("Return")
        keys.wait_closed(question, "the replace question")
        keys.wait_keys_at(dialog, "the output dialog")
        check(True, "after No by Return, the output dialog has the keys")
        session.key("Escape")
        keys.wait_closed(dialog, "Output Path, by Escape")
        keys_reach_list(keys, lst, "Escape in the output dialog", via=BACK_FROM_MERGE)
        return lst
    question = keys.confirm_name()
    # With the pointer away from the window, Alt+Y answers Yes.
    session.key("alt+y")
    keys.wait_closed(question, "the replace question")
    session.wait_merged("out.mp3", before + 1)
    check(True, "Yes by Alt+Y merges")
    keys_reach_list(keys, lst, "Yes to replacing", via=BACK_FROM_MERGE)
    wait_for(lambda: bars[0].name.startswith("Merged 2 files into out.mp3"),
             "the band's name to tell the outcome")
    check(True, f"the status bar is named by the band's text ({bars[0].name!r})")
    return lst


def stop_as_the_merge_ends(session, keys, app_proc, lst, music, out):
    """A Stop that reaches the window together with the merge's end: the window is held still
    while the merge finishes and the answer is typed, so both arrive at once."""
    pipe = os.path.join(music, "live.mp3")
    os.mkfifo(pipe)
    # A pipe is no MP3 file for the clean join: back to the plain join, by the menu's C again.
    menu = keys.open_with(["Menu"], "the pop-up menu")
    session.key("c")
    keys.wait_closed(menu, "the pop-up menu")
    wait_for(lambda: settings_say(session, "cleanMp3Join=false"), "the clean join to be off")
    dialog = keys.open_with(["alt+a"], "Add File", "^Add File$")
    keys.type(pipe)
    session.key("Return")
    keys.wait_closed(dialog, "Add File")
    # A new name: the merge makes its output, and no list of completions stands in the way.
    take = os.path.join(os.path.dirname(out), "the live take.mp3")
    dialog = keys.open_with(["alt+m"], "Output Path", "^Output Path$")
    keys.type(take)
    session.key("Return")
    keys.wait_closed(dialog, "Output Path")
    wait_for(lambda: interpreters(session), "the merge to wait on the pipe")
    news = "The merge had already finished: the live take.mp3 was made."
    told = log_text(session).count(news)
    question = keys.open_with(["alt+m"], "the stop question", "^Trackfuse$")
    # Stop gets the focus, so that Space presses it at once, without the delay of an access key.
    session.key("shift+Tab")
    os.kill(app_proc.pid, signal.SIGSTOP)
    try:
        with open(pipe, "wb") as f:
            f.write(os.urandom(4096))
        wait_for(lambda: not interpreters(session), "the merge to end")
        session.key("space")
    finally:
        os.kill(app_proc.pid, signal.SIGCONT)
    wait_for(lambda: log_text(session).count(news) > told,
             "the window to tell that the merge had finished")
    check(True, "a Stop that lands as the merge ends is told: the output was made")
    # The news is in a box of its own or in the question itself; the keys go to whichever is
    # open, and Return closes it.
    boxes = keys.program_windows() - {keys.wid}
    if boxes:
        box = boxes.pop()
        keys.wait_keys_at(box, "the box that tells the news")
        session.key("Return")
        keys.wait_closed(box, "the news")
    keys.wait_closed(question, "the stop question")
    keys_reach_list(keys, lst, "the news of the merge's end")


def run(session, trackfuse):
    work = session.work
    music = os.path.join(work, "music")
    os.makedirs(music)
    for name in ("a.mp3", "b.mp3"):
        lame(music, name, ["-b", "128"])
    out = os.path.join(work, "out.mp3")
    with open(out, "wb") as f:
        f.write(b"an older file")

    session.start_display()
    if session.args.wm == "openbox":
        session.start_window_manager()
    os.environ["DISPLAY"] = session.env["DISPLAY"]
    env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    session.app_log = os.path.join(work, "trackfuse.log")
    app_proc = session.start([trackfuse, os.path.join(music, "a.mp3")], env=env, cwd=work,
                             log=session.app_log)
    wid = session.find_window("^Trackfuse$")
    window = session.wait_geometry(wid, lambda g: g[2:] == (WINDOW_W, WINDOW_H))
    keys = Keys(session, wid)
    SCREEN.update(session=session, window=window)
    session.pointer_at(*keys.away)
    if session.args.wm == "none":
        # Without a window manager the keyboard starts with the root window, following the
        # pointer: given to the window once, as a click would.
        session.x("xdotool", "windowfocus", "--sync", wid)
    keys.wait_keys_at(keys.wid, "the main window at start")
    app = find_app("trackfuse", app_proc.pid)
    lst = keyboard_run(session, keys, app, window, music, out)
    if session.args.wm == "openbox":
        stop_as_the_merge_ends(session, keys, app_proc, lst, music, out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--wm", choices=["openbox", "none"], default="openbox")
    args = parser.parse_args()
    args.installed = False
    return driver.run_main(run, args, "trackfuse-keys-", end_interpreters)


if __name__ == "__main__":
    sys.exit(main())
