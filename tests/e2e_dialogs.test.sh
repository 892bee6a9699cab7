#!/usr/bin/env bash
# The file dialogs with real keys, with and without a window manager:
# bash e2e_dialogs.test.sh TRACKFUSE CMD
set -e
python3 "$(dirname "$0")/e2e/dialogs.py" "$1" --wm none
python3 "$(dirname "$0")/e2e/dialogs.py" "$1" --wm openbox
