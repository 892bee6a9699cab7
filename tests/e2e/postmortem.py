"""What a failed end-to-end run keeps to tell why it failed: for every process it started and
every process in their sessions, whether it is alive, its state, where in the kernel it waits
(wchan and stack) and the same for each of its threads; and what the display holds: its window
tree, the window manager's mark on the root window, the map state of the program's windows,
where the pointer is and over which window, and a picture of the screen when logs are kept
(TRACKFUSE_E2E_LOGS).
A process that waits on the disk, on a lock or on the display shows it here, where a bare
timeout says only that something did not happen."""

import os
import subprocess

# The display may itself be the stuck party: a question to it gives up after this long.
X_TIMEOUT = 20


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read().strip()
    except OSError as error:
        return f"({error.strerror})"


def stat_fields(path):
    """The fields of a /proc stat file after the command's name, which may hold blanks."""
    text = read(path)
    return text[text.rfind(")") + 2:].split() if ")" in text else []


def sessions_members(sids):
    """Every live process whose session is one of sids: what a started process left running."""
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = stat_fields(f"/proc/{entry}/stat")
            if len(fields) > 3 and int(fields[3]) in sids:
                members.append(int(entry))
    return sorted(members)


def task_lines(path, label=""):
    fields = stat_fields(f"{path}/stat")
    state = fields[0] if fields else "?"
    # utime and stime, in clock ticks: a task that spins and one that sleeps look alike else.
    cpu = f"{fields[11]}+{fields[12]} ticks" if len(fields) > 12 else "?"
    lines = [f"  {label}{read(path + '/comm')}: state {state}, wchan {read(path + '/wchan')}, "
             f"cpu {cpu}"]
    lines += ["    " + line for line in read(f"{path}/stack").splitlines()]
    return lines


def process_lines(pid):
    path = f"/proc/{pid}"
    lines = [f"pid {pid}: {read(path + '/cmdline').replace(chr(0), ' ').strip()}"]
    lines += task_lines(path)
    try:
        tasks = sorted(int(t) for t in os.listdir(path + "/task"))
    except OSError:  # it ended meanwhile
        tasks = []
    if len(tasks) > 1:
        for tid in tasks:
            lines += task_lines(f"{path}/task/{tid}", f"thread {tid} ")
    return lines


def x_output(env, *argv):
    try:
        result = subprocess.run(list(argv), env=env, capture_output=True, text=True,
                                timeout=X_TIMEOUT)
        return (result.stdout + result.stderr).strip()
    except subprocess.TimeoutExpired:
        return f"(no answer from the display in {X_TIMEOUT} s)"
    except OSError as error:
        return f"({argv[0]}: {error.strerror})"


def display_lines(env):
    lines = ["window manager mark: " + x_output(env, "xprop", "-root",
                                                  "_NET_SUPPORTING_WM_CHECK")]
    for wid in x_output(env, "xdotool", "search", "--class", "trackfuse").split():
        if wid.isdigit():
            state = [line.strip() for line in x_output(env, "xwininfo", "-id", wid).splitlines()
                     if line.strip().startswith(("xwininfo:", "Map State:"))]
            lines.append("program window " + " ".join(state))
    # Where the pointer stands and over which window: an input that did nothing shows here
    # whether it went to the right place.
    lines.append("pointer: " + " ".join(x_output(env, "xdotool", "getmouselocation",
                                                 "--shell").split()))
    lines.append("window tree:")
    lines += x_output(env, "xwininfo", "-root", "-tree").splitlines()
    return lines


def report(session):
    """The whole account, as text, taken before any process is ended."""
    lines = []
    for proc in session.procs:
        argv = proc.args if isinstance(proc.args, str) else " ".join(map(str, proc.args))
        code = proc.poll()
        lines.append(f"started {proc.pid} ({argv}): " +
                     ("alive" if code is None else f"ended with {code}"))
    for pid in sessions_members({proc.pid for proc in session.procs}):
        lines += process_lines(pid)
    ready = getattr(session, "wm_ready", None)
    if ready:
        started = "yes" if os.path.exists(ready) else "no"
        lines.append(f"window manager finished starting: {started}")
    if session.env:
        lines += display_lines(session.env)
        keep = os.environ.get("TRACKFUSE_E2E_LOGS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            shot = os.path.join(keep, f"{os.path.basename(session.work.rstrip('/'))}-screen.png")
            lines.append(f"screen: {shot} " + x_output(session.env, "import", "-window", "root",
                                                         shot))
    return "\n".join(lines) + "\n"
