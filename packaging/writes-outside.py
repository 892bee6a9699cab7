#!/usr/bin/env python3
"""Reads an strace log (strace -f -y) of a program's run and prints every change it made to the
file system outside the folders given: files opened for writing, folders made, names made,
renamed or removed. Exits 1 when there is one. Failed calls changed nothing and are skipped.

Usage: writes-outside.py STRACE_LOG FOLDER..."""

import os
import re
import sys

# "PID name(args) = result"; with -y every descriptor shows its path: 3</usr/bin>.
CALL = re.compile(r'^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)(?:<(.*)>)?')
FD = re.compile(r'^(?:AT_FDCWD|\d+)<(.*)>$')
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_TMPFILE")
# Where each call names what it changes: (folder argument, name argument), counted from 0.
CHANGES = {
    "mkdir": [(None, 0)], "mkdirat": [(0, 1)],
    "rename": [(None, 0), (None, 1)], "renameat": [(0, 1), (2, 3)], "renameat2": [(0, 1), (2, 3)],
    "link": [(None, 1)], "linkat": [(2, 3)], "symlink": [(None, 1)], "symlinkat": [(1, 2)],
    "unlink": [(None, 0)], "unlinkat": [(0, 1)], "rmdir": [(None, 0)],
    "truncate": [(None, 0)], "chmod": [(None, 0)], "fchmodat": [(0, 1)],
    "chown": [(None, 0)], "fchownat": [(0, 1)], "mknod": [(None, 0)], "mknodat": [(0, 1)],
}


def arguments(text):
    """Splits a call's arguments at top-level commas, keeping quoted strings whole."""
    parts, depth, quoted, current, i = [], 0, False, "", 0
    while i < len(text):
        c = text[i]
        if quoted and c == "\\":
            current += text[i:i + 2]
            i += 2
            continue
        if c == '"':
            quoted = not quoted
        elif not quoted and c in "<[{":
            depth += 1
        elif not quoted and c in ">]}":
            depth -= 1
        elif not quoted and depth == 0 and c == ",":
            parts.append(current.strip())
            current = ""
            i += 1
            continue
        current += c
        i += 1
    parts.append(current.strip())
    return parts


def unquoted(text):
    return text[1:-1].encode().decode("unicode_escape").encode("latin-1").decode(
        "utf-8", "replace") if text.startswith('"') else text


def resolved(args, folder_index, name_index, cwd):
    name = unquoted(args[name_index])
    if name.startswith("/"):
        return name
    base = cwd
    if folder_index is not None:
        match = FD.match(args[folder_index])
        if match:
            base = match.group(1)
    return os.path.join(base, name)


def whole_calls(log):
    """Joins the halves of a call that another thread interrupted: "PID call(args <unfinished
    ...>" and, later, "PID <... call resumed>rest"."""
    pending = {}
    for line in log:
        line = line.rstrip("\n")
        unfinished = re.match(r"^(\d+)\s+(.*) <unfinished \.\.\.>$", line)
        if unfinished:
            pending[unfinished.group(1)] = unfinished.group(2)
            continue
        resumed = re.match(r"^(\d+)\s+<\.\.\. \w+ resumed>(.*)$", line)
        if resumed:
            line = resumed.group(1) + " " + pending.pop(resumed.group(1), "") + resumed.group(2)
        yield line


def changes(log):
    cwd = os.getcwd()
    for line in whole_calls(log):
        match = CALL.match(line)
        if not match:
            continue
        call, text, result, returned = match.groups()
        if int(result) < 0:
            continue
        args = arguments(text)
        if call in ("open", "openat", "creat"):
            flags = args[2] if call == "openat" else args[1] if call == "open" else "O_CREAT"
            if any(flag in flags for flag in WRITE_FLAGS):
                path = returned or resolved(args, 0 if call == "openat" else None,
                                            1 if call == "openat" else 0, cwd)
                yield call, re.sub(r"/#\d+ \(deleted\)$", "/", path)
        for folder_index, name_index in CHANGES.get(call, []):
            if name_index < len(args):
                yield call, resolved(args, folder_index, name_index, cwd)


def main():
    log_path, folders = sys.argv[1], [os.path.join(f, "") for f in sys.argv[2:]]
    outside = []
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for call, path in changes(log):
            if path.startswith("/proc/") or path.startswith("/dev/"):
                continue
            if not any(os.path.join(path, "").startswith(folder) for folder in folders):
                outside.append(f"{call} {path}")
    for change in sorted(set(outside)):
        print(change)
    return 1 if outside else 0


if __name__ == "__main__":
    sys.exit(main())
