#!/usr/bin/env python3
"""The file dialogs in a person's hands, on a private Xvfb display with real keys and clicks:
each dialog opens centred over the window; confirming an existing file in Output Path asks
before replacing it, where No (the default) leaves the file byte for byte and Yes merges into
it; a folder typed into Add Folder and confirmed is entered with the name kept, so the next
Return adds the folder's files. With openbox and without a window manager.

Usage: dialogs.py TRACKFUSE [--wm openbox|none]"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
from driver import check, WINDOW_W, WINDOW_H  # noqa: E402
from drop import check_centred_over  # noqa: E402


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return data


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(session, trackfuse):
    work = session.work
    music = os.path.join(work, "music")
    album = os.path.join(work, "album")
    out = os.path.join(work, "out")
    for folder in (music, album, out):
        os.makedirs(folder)
    data = {name: write(os.path.join(music, name), name.encode() * 3000 + os.urandom(999))
            for name in ("a.mp3", "b.mp3")}
    tracks = [write(os.path.join(album, name), name.encode() * 2000 + os.urandom(777))
              for name in ("track 1.mp3", "track 2.mp3")]
    # A file that is not in the list, as a person's own recording would be.
    victim = os.path.join(out, "my recording.mp3")
    kept = write(victim, os.urandom(1 << 20))

    session.start_display()
    if session.args.wm == "openbox":
        session.start_window_manager()
    session.app_log = os.path.join(work, "trackfuse.log")
    session.start([trackfuse], env=session.env, cwd=work, log=session.app_log)
    wid = session.find_window("^Trackfuse$")
    window = session.wait_geometry(wid, lambda g: g[2:] == (WINDOW_W, WINDOW_H))
    x, y = window[0], window[1]
    add_file, add_folder, merge = (x + 56, y + 56), (x + 140, y + 56), (x + 220, y + 56)

    for name in ("a.mp3", "b.mp3"):
        session.click(*add_file)
        if name == "a.mp3":
            check_centred_over(session, session.find_window("^Add File$"), window,
                               "the Add File dialog")
        session.answer_dialog("Add File", os.path.join(music, name))
    joined = data["a.mp3"] + data["b.mp3"]

    # Output Path on an existing file: the question, centred too; No keeps the dialog open.
    session.click(*merge)
    check_centred_over(session, session.find_window("^Output Path$"), window,
                       "the Output Path dialog")
    before = set(session.visible("--name", "^Output Path$"))
    dialog = session.answer_dialog("Output Path", victim, replace=False)
    check(dialog in session.visible("--name", "^Output Path$"),
          "No to replacing leaves the Output Path dialog open")
    check(set(session.visible("--name", "^Output Path$")) == before,
          "the question has closed")
    session.focus_window(dialog)
    session.key("Escape")
    session.wait_gone("^Output Path$")

    # A merge into a new name shows the window went on; by then a merge wrongly started by the
    # answer No would have ended too.
    fresh = os.path.join(out, "fresh.mp3")
    session.click(*merge)
    session.answer_dialog("Output Path", fresh)
    session.wait_merged("fresh.mp3")
    check(read(fresh) == joined, "the merge into a new name joins the files byte for byte")
    check(read(victim) == kept, "No leaves the existing file byte for byte")

    # Yes merges into it.
    session.click(*merge)
    session.answer_dialog("Output Path", victim, replace=True)
    session.wait_merged("my recording.mp3")
    check(read(victim) == joined, "Yes replaces the existing file with the merge")

    # Add Folder: a typed folder and Return enter it; the next Return adds its files.
    session.click(*add_folder)
    box = session.find_window("^Add Folder$")
    check_centred_over(session, box, window, "the Add Folder dialog")
    session.focus_window(box)
    session.x("xdotool", "type", "--delay", "15", album)
    session.key("Return")
    session.key("Return")
    session.wait_gone("^Add Folder$")
    both = os.path.join(out, "with album.mp3")
    session.click(*merge)
    session.answer_dialog("Output Path", both)
    want = joined + b"".join(tracks)
    session.wait_merged("with album.mp3")
    check(read(both) == want, "a typed folder, Return and Return again add the folder's files")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--wm", choices=["openbox", "none"], default="none")
    args = parser.parse_args()
    args.installed = False
    return driver.run_main(run, args, "trackfuse-dialogs-")


if __name__ == "__main__":
    sys.exit(main())
