#!/usr/bin/env bash
# End to end as a Wayland client of weston, driven with real input through weston's X11
# backend inside Xvfb: bash e2e_wayland.test.sh TRACKFUSE CMD
exec python3 "$(dirname "$0")/e2e/wayland.py" "$1"
