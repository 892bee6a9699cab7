#!/usr/bin/env bash
# End to end on a real X server with a window manager: bash e2e_openbox.test.sh TRACKFUSE CMD
exec python3 "$(dirname "$0")/e2e/driver.py" "$1" --wm openbox
