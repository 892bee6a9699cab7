#!/usr/bin/env bash
# End to end on a real X server with a window manager: merges that the window watches, their
# progress, outcome, failure, stop, and a merge that outlives its window:
# bash e2e_merge.test.sh TRACKFUSE CMD
exec python3 "$(dirname "$0")/e2e/merge_watch.py" "$1" --wm openbox
