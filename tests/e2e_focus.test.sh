#!/usr/bin/env bash
# The window's activation and keyboard around its dialogs on a real X server, without a window
# manager and with openbox: bash e2e_focus.test.sh TRACKFUSE CMD
set -e
here="$(dirname "$0")"
python3 "$here/e2e/focus.py" "$1" --wm none
python3 "$here/e2e/focus.py" "$1" --wm openbox
