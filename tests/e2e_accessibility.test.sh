#!/usr/bin/env bash
# The real program read by a real AT-SPI client, on a D-Bus session of its own:
# bash e2e_accessibility.test.sh TRACKFUSE CMD
# The Debian python, which carries pyatspi, whatever python3 comes first on the PATH.
exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/e2e/atspi.py" "$1"
