#!/usr/bin/env bash
# Installs into a temporary prefix, checks what was installed, and merges with the installed
# program. Its own folder is left writable, and root may write anywhere: an installed program
# still writes its script only into the user's data folder, and nothing into the prefix.
# Usage: bash install.test.sh TRACKFUSE CMD
set -euo pipefail
build=$(dirname "$1")
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d /tmp/trackfuse-install-XXXXXX)
trap 'chmod -R u+w "$prefix" 2>/dev/null; rm -rf "$prefix"' EXIT
chmod 755 "$prefix"

cmake --install "$build" --prefix "$prefix" > /dev/null
files=(bin/trackfuse bin/trackfuse-cmd share/applications/trackfuse.desktop
    share/icons/hicolor/scalable/apps/trackfuse.svg
    share/metainfo/io.github.trackfuse.Trackfuse.metainfo.xml
    share/man/man1/trackfuse.1.gz share/man/man1/trackfuse-cmd.1.gz
    share/doc/trackfuse/copyright share/doc/trackfuse/changelog.gz)
for size in 16 24 32 48 64 128 256; do
    files+=("share/icons/hicolor/${size}x${size}/apps/trackfuse.png")
done
for f in "${files[@]}"; do
    [ -e "$prefix/$f" ] || { echo "FAIL missing $f"; echo "0 passed, 1 failed"; exit 1; }
done
echo "ok   installed files present"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/trackfuse.desktop"
fi

py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3)
before=$(find "$prefix" | sort)
"$py" "$here/e2e/driver.py" "$prefix/bin/trackfuse" --wm none --installed
after=$(find "$prefix" | sort)
if [ "$before" != "$after" ]; then
    echo "FAIL the installed program wrote into its prefix:"
    comm -13 <(echo "$before") <(echo "$after")
    echo "0 passed, 1 failed"
    exit 1
fi
echo "ok   nothing written into the prefix, $prefix/bin included"
