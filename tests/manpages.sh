#!/usr/bin/env bash
# Checks installed-form man pages: each is gzip-compressed and man formats it without one
# warning. Usage: bash manpages.sh PAGE.1.gz...
set -euo pipefail
failed=0
for page in "$@"; do
    if ! gzip -t "$page"; then
        echo "FAIL $page is not gzip-compressed"
        failed=1
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL $page: $warnings"
        failed=1
    else
        echo "ok   $page formats without warnings"
    fi
done
exit "$failed"
