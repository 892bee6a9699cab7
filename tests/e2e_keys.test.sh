#!/usr/bin/env bash
# The whole job with keys only, where the keys go after each dialog and question, and what a
# screen reader hears, read through AT-SPI on a D-Bus session of its own, with openbox and
# without a window manager: bash e2e_keys.test.sh TRACKFUSE CMD
set -e
here="$(dirname "$0")"
# The Debian python, which carries pyatspi, whatever python3 comes first on the PATH.
dbus-run-session -- /usr/bin/python3 "$here/e2e/keys.py" "$1" --wm openbox
dbus-run-session -- /usr/bin/python3 "$here/e2e/keys.py" "$1" --wm none
