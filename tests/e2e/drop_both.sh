#!/usr/bin/env bash
# Real drops from a second program, with openbox and without a window manager. Not yet run by
# CTest: on a heavily loaded machine some real drops are still lost, and this run fails then.
# bash tests/e2e/drop_both.sh build/trackfuse (the drag source: TRACKFUSE_DRAG_SOURCE or build/tests/drag_source)
set -e
here="$(dirname "$0")/.."
source_program="${TRACKFUSE_DRAG_SOURCE:-$(dirname "$1")/tests/drag_source}"
python3 "$here/e2e/drop.py" "$1" "$source_program" --wm none
python3 "$here/e2e/drop.py" "$1" "$source_program" --wm openbox
