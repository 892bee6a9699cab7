#!/usr/bin/env bash
# End to end: two files named on the command line join the list, and merge, on a real X
# server: bash e2e_cmdline.test.sh TRACKFUSE CMD
exec python3 "$(dirname "$0")/e2e/cmdline.py" "$1"
