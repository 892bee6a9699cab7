#!/usr/bin/env bash
# Clicks right after a dialog closed, with and without a window manager:
# bash e2e_clicks.test.sh TRACKFUSE CMD
set -e
python3 "$(dirname "$0")/e2e/clicks.py" "$1" --wm none --rounds 20
python3 "$(dirname "$0")/e2e/clicks.py" "$1" --wm openbox --rounds 20
