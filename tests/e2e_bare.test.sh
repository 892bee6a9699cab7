#!/usr/bin/env bash
# End to end on a real X server without a window manager, where moving the window falls back
# to following the cursor: bash e2e_bare.test.sh TRACKFUSE CMD
exec python3 "$(dirname "$0")/e2e/driver.py" "$1" --wm none
