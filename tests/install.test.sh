#!/usr/bin/env bash
# Installs into a temporary prefix, checks what was installed, and merges with the installed
# program, whose own folder it cannot write: its script must go to the user's data folder.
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
# The driver runs from inside the prefix: the checkout may lie in a folder that only its
# owner can read (a home folder is 0700), and the run below may be another user's.
mkdir -p "$prefix/e2e"
cp "$here/e2e/driver.py" "$prefix/e2e/driver.py"
chmod -R a+rX "$prefix"
cd "$prefix"
if [ "$(id -u)" -eq 0 ]; then
    # Root may write anywhere; run the installed program as an ordinary user instead.
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        "$py" "$prefix/e2e/driver.py" "$prefix/bin/trackfuse" --wm none --installed
fi
chmod a-w "$prefix/bin"
"$py" "$prefix/e2e/driver.py" "$prefix/bin/trackfuse" --wm none --installed
