#!/usr/bin/env bash
# End to end on a real X server with a window manager: the clean MP3 join chosen in the list's
# pop-up menu, and the question about mixed streams:
# bash e2e_mp3join.test.sh TRACKFUSE CMD
exec python3 "$(dirname "$0")/e2e/mp3_join.py" "$1" --wm openbox
