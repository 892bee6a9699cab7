#!/usr/bin/env bash
# Real drops from a second program over XDND, without a window manager and with openbox, before
# and after dialogs; CTest runs it as e2e_drop:
#   bash tests/e2e/drop_both.sh TRACKFUSE DRAG_SOURCE
set -e
here="$(dirname "$0")"
python3 "$here/drop.py" "$1" "$2" --wm none
python3 "$here/drop.py" "$1" "$2" --wm openbox
