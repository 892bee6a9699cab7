#!/usr/bin/env bash
# Real drops from a second program over XDND, with openbox and without a window manager. Run by
# hand, not by CTest: on a loaded machine some real drops are still lost (an open fault).
# bash tests/e2e/drop_both.sh build/trackfuse   (the drag source: TRACKFUSE_DRAG_SOURCE or build/tests/drag_source)
set -e
here="$(dirname "$0")"
source_program="${TRACKFUSE_DRAG_SOURCE:-$(dirname "$1")/tests/drag_source}"
python3 "$here/drop.py" "$1" "$source_program" --wm none
python3 "$here/drop.py" "$1" "$source_program" --wm openbox
