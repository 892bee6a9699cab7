#!/usr/bin/env bash
# The skin's shape on a real X server at fractional scales: bash e2e_scales.test.sh TRACKFUSE CMD
exec python3 "$(dirname "$0")/e2e/scales.py" "$1"
