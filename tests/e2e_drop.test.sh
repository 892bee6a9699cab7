#!/usr/bin/env bash
# Real drops from a second program over XDND, with openbox and without a window manager:
# bash e2e_drop.test.sh TRACKFUSE CMD   (the drag source is built beside the tests)
set -e
here="$(dirname "$0")"
source_program="${TRACKFUSE_DRAG_SOURCE:-$(dirname "$1")/tests/drag_source}"
python3 "$here/e2e/drop.py" "$1" "$source_program" --wm none
python3 "$here/e2e/drop.py" "$1" "$source_program" --wm openbox
