#!/usr/bin/env python3
"""Drives the real trackfuse binary on a private Xvfb display with real X input events,
as a person would: add files through the dialog, reorder and remove with the pop-up menu,
merge, and check the merged file's bytes; then move, maximise, restore and close the window,
and check what the screen shows.

Usage: driver.py TRACKFUSE [--wm openbox|none] [--installed PREFIX]
Every step waits for a condition (a window appears, a menu is mapped, a file is complete),
never for a fixed time, so that it holds on a busy machine. Each wait has a generous bound
that is reached only when something is really wrong; every process started here is ended on
the way out. TRACKFUSE_E2E_SHOTS names a folder for the screenshots taken, TRACKFUSE_E2E_LOGS one
for the program's whole log when a run fails."""

import argparse
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import postmortem

SCREEN_W, SCREEN_H = 1280, 1024
WINDOW_W, WINDOW_H = 529, 409
# The bound of every wait: far beyond what a busy machine needs, reached only on a real fault.
BOUND = float(os.environ.get("TRACKFUSE_E2E_BOUND", "180"))
POLL = 0.05


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok   " + message, flush=True)


def wait_for(probe, what, timeout=None):
    """Polls probe() until it returns something true and returns that; fails after the bound."""
    deadline = time.monotonic() + (BOUND if timeout is None else timeout)
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what} (waited {BOUND if timeout is None else timeout:.0f} s)")
        time.sleep(POLL)


class Session:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.procs = []
        self.display = None
        self.env = None

    # -- processes ------------------------------------------------------------------------
    def start(self, argv, log=None, **kwargs):
        err = open(log, "wb") if log else subprocess.DEVNULL
        proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=err,
                                start_new_session=True, **kwargs)
        self.procs.append(proc)
        return proc

    def stop_all(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait(timeout=10)

    def x(self, *argv, timeout=None):
        timeout = BOUND if timeout is None else timeout
        result = subprocess.run(list(argv), env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def start_display(self):
        # Xvfb picks a free display itself and reports its number, so runs can overlap. It must
        # not reset when its last client leaves, as it does by default: a client that connects
        # meanwhile, such as openbox right after the probe below, is cut off and ends.
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                    f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp", "-ac", "-noreset"],
                   pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        # Blocking reads: Xvfb writes its number once it listens, or closes the pipe dying.
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise Failure("Xvfb did not report a display")
        self.display = ":" + number.decode().strip()
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        home = os.path.join(self.work, "home")
        os.makedirs(home, exist_ok=True)
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=runtime, HOME=home,
                        XDG_DATA_HOME=os.path.join(home, ".local/share"))
        self.env.pop("QT_SCALE_FACTOR", None)
        if os.environ.get("TRACKFUSE_E2E_LOGS"):
            # Where logs are kept, the program logs every pointer and key event the server
            # sends it: an input that did nothing shows whether it arrived.
            self.env["QT_LOGGING_RULES"] = "qt.qpa.input.events=true"
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=self.env,
                                        capture_output=True).returncode == 0,
                 "Xvfb did not start")
        # A mark left by a client that has gone is still there unless the display reset.
        self.x("xprop", "-root", "-f", "_TRACKFUSE_E2E", "8s", "-set", "_TRACKFUSE_E2E", "kept")
        if "kept" not in self.x("xprop", "-root", "_TRACKFUSE_E2E"):
            raise Failure("the display reset when its last client left")

    def start_window_manager(self):
        self.wm_log = os.path.join(self.work, "openbox.log")
        # openbox names itself on the root window early in its start, well before it handles
        # requests. A window mapped in between stays unmapped: openbox reads the request while
        # starting into a queue of its own, which its event loop looks at only when the next
        # event comes, and none may come. What it runs with --startup, it runs once it has
        # taken over every window and is about to handle requests: the moment it is ready.
        self.wm_ready = os.path.join(self.work, "openbox.ready")
        wm = self.start(["openbox", "--startup", "touch " + shlex.quote(self.wm_ready)],
                        env=self.env, log=self.wm_log)

        # Nothing here ends openbox before that: if it ends, that is the fault, and its log
        # says why.
        def ready():
            if wm.poll() is not None:
                raise Failure(f"openbox ended with {wm.returncode} before managing the screen")
            return os.path.exists(self.wm_ready)

        wait_for(ready, "openbox did not finish starting")
        # Its mark on the root window names a live window of its own that carries the same mark.
        mark = self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
        own = subprocess.run(["xprop", "-id", mark.split()[-1], "_NET_SUPPORTING_WM_CHECK"],
                             env=self.env, capture_output=True, text=True).stdout
        if "window id #" not in mark or own.split()[-1:] != mark.split()[-1:]:
            raise Failure(f"openbox started without a mark of its own on the root window ({mark})")

    # -- windows --------------------------------------------------------------------------
    def visible(self, *criteria):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", *criteria],
                                env=self.env, capture_output=True, text=True)
        return result.stdout.split()

    def find_window(self, name):
        ids = wait_for(lambda: self.visible("--name", name), f"no window named {name!r} appeared")
        return ids[-1]

    def wait_gone(self, name):
        wait_for(lambda: not self.visible("--name", name), f"window {name!r} did not close")

    def program_windows(self):
        return set(self.visible("--class", "trackfuse"))

    def popup_menu(self, x, y, keys):
        """Right-clicks at x, y, waits for the menu to be mapped, types keys into it and waits
        for it to close."""
        before = self.program_windows()
        self.click(x, y, button=3)
        menu = wait_for(lambda: self.program_windows() - before, "the pop-up menu did not appear")
        self.key(*keys)
        wait_for(lambda: not (self.program_windows() & menu), "the pop-up menu did not close")

    def geometry(self, wid):
        info = self.x("xwininfo", "-id", wid)
        values = {}
        for line in info.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    values[key] = int(line.split(":")[1])
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
                values["Width"], values["Height"])

    def wait_geometry(self, wid, predicate, timeout=None):
        """The window's geometry once predicate holds for it; the last one read at the bound,
        for the caller's check to report."""
        deadline = time.monotonic() + (BOUND if timeout is None else timeout)
        geometry = self.geometry(wid)
        while time.monotonic() < deadline and not predicate(geometry):
            time.sleep(POLL)
            geometry = self.geometry(wid)
        return geometry

    # Input goes to the X server in order and the program reads it in that order, so a click
    # or key needs no pause after it; what it causes is waited for where it matters.
    def pointer_at(self, x, y):
        """Moves the pointer and waits until the server reports it there: on a busy machine a
        click sent right after a move could otherwise land where the pointer was before."""
        self.x("xdotool", "mousemove", "--sync", str(x), str(y))
        wait_for(lambda: self.x("xdotool", "getmouselocation", "--shell").splitlines()[:2]
                 == [f"X={x}", f"Y={y}"], f"the pointer did not get to {x},{y}")

    def click(self, x, y, button=1):
        self.pointer_at(x, y)
        self.x("xdotool", "click", str(button))

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "40", *keys)

    def focus_window(self, wid):
        x, y, w, h = self.geometry(wid)
        # Without a window manager the focus follows the pointer.
        self.x("xdotool", "mousemove", "--sync", str(x + w // 2), str(y + 10))
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=self.env,
                       capture_output=True, timeout=BOUND)

    def merges_told(self, name):
        """How many merges into the file name the program has told of in its log."""
        with open(self.app_log, errors="replace") as f:
            return sum(line.startswith("Merged ") and f" into {name} (" in line for line in f)

    def wait_merged(self, name, count=1):
        """Waits until the window has taken the end of the count-th merge into name. The file
        being whole on disk is not enough before the next click on MERGE: the window may not
        have taken the merge's end yet, and a MERGE pressed then rightly asks whether to stop
        the merge."""
        wait_for(lambda: self.merges_told(name) >= count,
                 f"the window did not tell of merge {count} into {name}")

    def answer_dialog(self, title, text, replace=None):
        """Types text into the dialog and confirms it. For a name that exists already, replace
        answers the question that follows: True with Yes, False with the default (No), after
        which the dialog is still open and its id is returned."""
        wid = self.find_window(title)
        self.focus_window(wid)
        self.x("xdotool", "type", "--delay", "15", text)
        known = set(self.visible("--name", title))
        self.key("Return")
        if replace is not None:
            question = wait_for(lambda: set(self.visible("--name", title)) - known,
                                f"no question came after confirming {text!r}").pop()
            self.focus_window(question)
            self.key("y" if replace else "Return")
            if not replace:
                wait_for(lambda: question not in self.visible("--name", title),
                         "the question did not close")
                return wid
        self.wait_gone(title)

    # -- the screen -----------------------------------------------------------------------
    def screenshot(self, name):
        png = os.path.join(self.work, name + ".png")
        raw = os.path.join(self.work, name + ".rgb")
        self.x("import", "-window", "root", png)
        self.x("convert", png, "-depth", "8", "rgb:" + raw)
        with open(raw, "rb") as f:
            data = f.read()
        keep = os.environ.get("TRACKFUSE_E2E_SHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(png, os.path.join(keep, f"{self.args.wm}-{name}.png"))
        return lambda px, py: tuple(data[(py * SCREEN_W + px) * 3:(py * SCREEN_W + px) * 3 + 3])


def close_to(actual, expected, tolerance=3):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def run(session, trackfuse):
    work = session.work
    music = os.path.join(work, "music")
    os.makedirs(music)
    contents = {}
    for name in ("a.mp3", "b.mp3", "c.mp3"):
        data = (name.encode() * 5000) + os.urandom(4096)
        with open(os.path.join(music, name), "wb") as f:
            f.write(data)
        contents[name] = data
    output = os.path.join(work, "out", "merged mix.mp3")
    os.makedirs(os.path.dirname(output))

    session.start_display()
    if session.args.wm == "openbox":
        session.start_window_manager()

    session.app_log = os.path.join(work, "trackfuse.log")
    app = session.start([trackfuse], env=session.env, cwd=work, log=session.app_log)
    wid = session.find_window("^Trackfuse$")

    def centred(g):
        return abs(g[0] + g[2] / 2 - SCREEN_W / 2) <= 2 and abs(g[1] + 411 / 2 - SCREEN_H / 2) <= 2

    # A window manager may still place the window after it is mapped: wait for where it ends.
    x, y, w, h = session.wait_geometry(
        wid, lambda g: g[2:] == (WINDOW_W, WINDOW_H) and centred(g))
    check((w, h) == (WINDOW_W, WINDOW_H), f"window is {WINDOW_W} x {WINDOW_H} (got {w} x {h})")
    check(centred((x, y, w, h)), f"window is centred (at {x},{y})")

    # Add three files, one at a time, through the real file dialog.
    for name in ("a.mp3", "b.mp3", "c.mp3"):
        session.click(x + 16 + 40, y + 40 + 16)
        session.answer_dialog("Add File", os.path.join(music, name))

    # Select the second entry and move it up with the pop-up menu: b, a, c.
    session.click(x + 60, y + 88 + 8)
    session.key("Down")
    session.popup_menu(x + 300, y + 88 + 150, ["u"])
    # Select the last entry and remove it: b, a.
    session.key("Down", "Down")
    session.popup_menu(x + 300, y + 88 + 150, ["r"])

    # Merge into a name with a blank in it.
    session.click(x + 184 + 36, y + 40 + 16)
    session.answer_dialog("Output Path", output)
    expected = contents["b.mp3"] + contents["a.mp3"]
    # The runner renames the output into place only once it is complete.
    wait_for(lambda: os.path.exists(output), "the merged file did not appear")
    with open(output, "rb") as f:
        merged = f.read()
    check(merged == expected, "merged file is b.mp3 then a.mp3, byte for byte")
    if session.args.installed:
        script = os.path.join(session.env["XDG_DATA_HOME"], "Trackfuse", "Trackfuse.bat")
        check(os.path.exists(script), "installed program wrote its script in the data folder")

    # The screen: size, colours, no key colour, the close button, the count label. The
    # window repaints in its own time after the dialog and the pointer's move: read the screen
    # until the close button has dropped its hover look and no key colour shows.
    session.x("xdotool", "mousemove", "--sync", str(x + 300), str(y + 300))

    def magenta_in(pixel):
        return [(px, py) for py in range(y, y + h) for px in range(x, x + w)
                if pixel(px, py) == (255, 0, 255)]

    def settled():
        pixel = session.screenshot("window")
        calm = close_to(pixel(x + 496 + 3, y + 6 + 10), (208, 111, 79)) and not magenta_in(pixel)
        return pixel if calm else None

    try:
        pixel = wait_for(settled, "screen did not settle", timeout=min(BOUND, 60))
    except Failure:
        pixel = session.screenshot("window")
    magenta = magenta_in(pixel)
    check(not magenta, f"no magenta pixel in the window ({len(magenta)} found)")
    title = pixel(x + w // 2, y + 22)
    check(close_to(title, (0, 101, 253)) or close_to(title, (129, 167, 232)),
          f"title strip shows its art at mid-width, row 22 {title}")
    check(pixel(x + 2, y + 2) != pixel(x + 6, y + 6) or pixel(x, y) != title,
          "top-left corner is cut round")
    close_face = pixel(x + 496 + 3, y + 6 + 10)
    check(close_to(close_face, (208, 111, 79)), f"close button shows its normal face {close_face}")
    label = pixel(x + 416 + 102, y + 376 + 3)
    check(close_to(label, (236, 233, 216)), f"count label area shows its background {label}")

    # Drag the window by its title strip.
    sx, sy = x + 200, y + 15
    session.x("xdotool", "mousemove", "--sync", str(sx), str(sy))
    session.x("xdotool", "mousedown", "1")
    for step in range(1, 11):
        session.x("xdotool", "mousemove", "--sync", str(sx + 6 * step), str(sy + 4 * step))
    # The move may start late on a busy machine (the window manager takes the pointer when it
    # gets to it): keep the pointer stirring at the end point until the window has got there.
    ex, ey = sx + 60, sy + 40

    def arrived():
        g = session.geometry(wid)
        if abs(g[0] - (x + 60)) <= 3 and abs(g[1] - (y + 40)) <= 3:
            return g
        session.x("xdotool", "mousemove", "--sync", str(ex + 1), str(ey))
        session.x("xdotool", "mousemove", "--sync", str(ex), str(ey))
        return None

    try:
        wait_for(arrived, "the window did not follow the drag")
    finally:
        session.x("xdotool", "mouseup", "1")
    moved = session.wait_geometry(wid, lambda g: (g[0], g[1]) != (x, y))
    check(abs(moved[0] - (x + 60)) <= 3 and abs(moved[1] - (y + 40)) <= 3,
          f"window follows a drag of its title ({x},{y} -> {moved[0]},{moved[1]})")
    x, y = moved[0], moved[1]

    # Double-click the title: maximise, then restore. Only a window manager can maximise a
    # window; without one the request has nowhere to go.
    if session.args.wm != "none":
        session.x("xdotool", "mousemove", "--sync", str(x + 200), str(y + 15))
        session.x("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
        big = session.wait_geometry(wid, lambda g: g[2] > WINDOW_W)
        check(big[2] >= SCREEN_W - 2 and big[3] >= SCREEN_H - 40,
              f"double click maximises ({big[2]} x {big[3]})")
        session.x("xdotool", "mousemove", "--sync", str(big[0] + 200), str(big[1] + 15))
        session.x("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
        small = session.wait_geometry(wid, lambda g: g[2:] == (WINDOW_W, WINDOW_H))
        check(small[2:] == (WINDOW_W, WINDOW_H), f"double click restores ({small[2]} x {small[3]})")
    else:
        # Without a window manager the window keeps its size but takes the maximised look:
        # square corners, drawn right into the corners the outline now lets through, never
        # the key colour nor what was there before.
        session.click(x + 20, y + 385)
        session.x("xdotool", "mousemove", "--sync", str(x + 200), str(y + 15))
        session.x("xdotool", "click", "--repeat", "2", "--delay", "80", "1")

        def square():
            pixel = session.screenshot("square")
            row0 = pixel(x + w // 2, y)
            corners = (pixel(x, y), pixel(x + w - 1, y))
            return (row0, corners) if close_to(row0, (5, 105, 244)) and all(
                c == row0 for c in corners) else None

        try:
            wait_for(square, "corners did not settle", timeout=min(BOUND, 60))
        except Failure:
            pass
        pixel = session.screenshot("square")
        corners = (pixel(x, y), pixel(x + w - 1, y))
        check(all(c == pixel(x + w // 2, y) for c in corners),
              f"maximised without a window manager, the corners show the title {corners}")
        session.x("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
        small = (x, y, w, h)

    # The close button ends the program.
    session.click(small[0] + 496 + 10, small[1] + 6 + 10)
    try:
        app.wait(timeout=BOUND)
    except subprocess.TimeoutExpired:
        raise Failure("the close button did not end the program")
    check(app.returncode == 0, "close button ends the program")


def run_main(run, args, prefix, cleanup=None, session_class=None, logs=("app_log", "wm_log")):
    """Runs run(session, trackfuse) in a fresh work folder, reports the way CTest reads it,
    shows the program's log on a failure, and ends every process started on the way out."""
    work = tempfile.mkdtemp(prefix=prefix)
    session = (session_class or Session)(args, work)
    try:
        run(session, os.path.abspath(args.trackfuse))
        print("1 passed, 0 failed")
        return 0
    except (Failure, subprocess.TimeoutExpired) as error:
        print(f"FAIL {error}", flush=True)
        # Taken while every process is as the failure found it, and shown whole.
        session.postmortem_log = os.path.join(work, "postmortem.txt")
        with open(session.postmortem_log, "w") as f:
            f.write(postmortem.report(session))
        keep = os.environ.get("TRACKFUSE_E2E_LOGS")
        for name in (*logs, "postmortem_log"):
            log = getattr(session, name, None)
            if log and os.path.exists(log):
                with open(log, errors="replace") as f:
                    text = f.read()
                shown = text if name == "postmortem_log" else text[-3000:]
                print(f"{os.path.basename(log)} said:\n" + shown, flush=True)
                if keep:
                    os.makedirs(keep, exist_ok=True)
                    shutil.copy(log, os.path.join(keep, f"{prefix}{os.getpid()}-{name}.log"))
        print("0 passed, 1 failed")
        return 1
    finally:
        if cleanup and session.env:
            cleanup(session)
        session.stop_all()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trackfuse")
    parser.add_argument("--wm", choices=["openbox", "none"], default="none")
    parser.add_argument("--installed", action="store_true")
    return run_main(run, parser.parse_args(), "trackfuse-e2e-")


if __name__ == "__main__":
    sys.exit(main())
