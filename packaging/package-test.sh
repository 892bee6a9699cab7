#!/usr/bin/env bash
# Builds the Debian package from a Release build without tests, checks it (resources that
# compile to the same bytes whatever their files' times, as in a fresh clone; name and version,
# dependencies, contents, hardening, lintian, the same bytes from a second cpack run), and, when
# run as root (CI runs as root on a throwaway machine), installs it with apt-get, merges two
# files with /usr/bin/trackfuse started as "Open With" starts it, once as an ordinary user and
# once as root (which may write anywhere, yet must write only into its data folder), removes the
# package and checks that nothing of it is left.
# Usage: packaging/package-test.sh [BUILD_DIR]     (default build-deb)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}
passed=0
fail() {
    echo "FAIL $*"
    echo "$passed passed, 1 failed"
    exit 1
}
ok() {
    echo "ok   $*"
    passed=$((passed + 1))
}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$build"
# Reproducible across clones: a fresh clone dates every file by its checkout, and the resource
# compiler must not carry those dates into the program. Each resource collection is compiled
# again the way this build compiles it (its rcc and options), from two copies of its folder
# whose files bear different times; the two outputs must be the same bytes.
copies=$(mktemp -d /tmp/trackfuse-rcc-XXXXXX)
trap 'rm -rf "$copies"' EXIT
steps=0
for info in "$build"/CMakeFiles/trackfuse_core_autogen.dir/AutoRcc_*_Info.json; do
    [ -f "$info" ] || continue
    mapfile -d '' -t step < <(python3 -c 'import json, sys
j = json.load(open(sys.argv[1]))
print("\0".join([j["RCC_EXECUTABLE"], j["SOURCE"]] + j["OPTIONS"]), end="\0")' "$info")
    qrc=${step[1]}
    folder=$(basename "$(dirname "$qrc")")
    for time in 2001-09-09 2024-02-29; do
        rm -rf "${copies:?}/$folder"
        cp -r "$(dirname "$qrc")" "$copies/"
        find "$copies/$folder" -exec touch -h -d "$time 12:00 UTC" {} +
        (cd "$copies/$folder" && "${step[0]}" "${step[@]:2}" "$(basename "$qrc")" -o "$copies/$time.cpp")
    done
    cmp -s "$copies/2001-09-09.cpp" "$copies/2024-02-29.cpp" ||
        fail "resources of $(basename "$qrc") differ with their files' times (rcc ${step[*]:2})"
    steps=$((steps + 1))
done
[ "$steps" -gt 0 ] || fail "no resource compiler step found in $build"
# Resources compiled outside AUTORCC (qt_add_resources, embedded translations) take their rcc
# options from their own call, and need the same format.
stamped=$(ninja -C "$build" -t commands | grep -E '(^|[ /])rcc ' | grep -v -- '--format-version 1' || true)
[ -z "$stamped" ] || fail "resources compiled with their files' times: $stamped"
ok "reproducible across clones: $steps resource collections compile to the same bytes whatever their files' times"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
rm -f "$build"/trackfuse_*.deb
deb=$build/trackfuse_${version}_${arch}.deb
# Packing alone reads SOURCE_DATE_EPOCH from the build; one given here would hide its absence.
(cd "$build" && env -u SOURCE_DATE_EPOCH cpack -G DEB > /dev/null)
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$build"/*.deb 2>/dev/null)"
ok "cpack made $(basename "$deb")"

# Reproducible: every time in the package is the changelog's date, and a second run, a
# second or more later, gives the same bytes.
epoch=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$root/packaging/changelog" | head -n 1)" +%s)
first=$(mktemp /tmp/trackfuse-first-XXXXXX.deb)
cp "$deb" "$first"
while [ "$(date +%s)" -le "$(stat -c %Y "$first")" ]; do sleep 0.2; done
(cd "$build" && env -u SOURCE_DATE_EPOCH cpack -G DEB > /dev/null)
same=0
cmp -s "$first" "$deb" || same=$?
rm -f "$first"
[ "$same" -eq 0 ] || fail "two cpack runs of one build gave different packages"
# Every entry's time: the ar members, then the files of the control and data archives.
stamp=$(TZ=UTC date -d "@$epoch" '+%b %-d %H:%M %Y|%F %T')
members=$(TZ=UTC ar tv "$deb" | awk '{print "ar|" $4 " " $5 " " $6 " " $7 "|" $8}')
control=$(dpkg-deb --ctrl-tarfile "$deb" | TZ=UTC tar -tv --full-time -f - |
    awk '{print "tar|" $4 " " $5 "|control " $6}')
data=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time -f - |
    awk '{print "tar|" $4 " " $5 "|" $6}')
entries=$(printf '%s\n%s\n%s\n' "$members" "$control" "$data")
[ "$(wc -l <<< "$entries")" -ge 30 ] || fail "too few entries read from the package: $entries"
times=$(awk -F'|' -v ar="${stamp%|*}" -v tar="${stamp#*|}" \
    '($1 == "ar" && $2 != ar) || ($1 == "tar" && $2 != tar)' <<< "$entries")
[ -z "$times" ] || fail "entries not dated $(date -u -d "@$epoch"): $times"
ok "reproducible: two cpack runs give the same bytes; all $(wc -l <<< "$entries") entries are dated $(date -u -d "@$epoch" '+%F %T') from the changelog"

# A package build compiles no test and no benchmark.
if ninja -C "$build" -t targets all | grep -E '^(tst_|bench_|startup_)' > /dev/null; then
    fail "the package build has test or benchmark targets"
fi
ok "no test or benchmark in the package build"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
    [[ "$depends" == *"$lib "* || "$depends" == *"$lib," || "$depends" == *"$lib" ]] ||
        fail "Depends lacks $lib: $depends"
done
for font in fonts-dejavu-core fonts-dejavu-extra; do
    [[ "$depends" == *"$font"* ]] || fail "Depends lacks $font, whose faces the skin draws in: $depends"
done
ok "dependencies worked out from the binaries, and the skin's fonts: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = "qt6-wayland, qt6-translations-l10n" ] ||
    fail "Recommends is not qt6-wayland and Qt's translations: $recommends"
ok "recommends qt6-wayland and Qt's translations"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
expected=(
    /usr/bin/trackfuse /usr/bin/trackfuse-cmd
    /usr/share/applications/trackfuse.desktop
    /usr/share/metainfo/io.github.trackfuse.Trackfuse.metainfo.xml
    /usr/share/doc/trackfuse/copyright /usr/share/doc/trackfuse/changelog.gz
    /usr/share/man/man1/trackfuse.1.gz /usr/share/man/man1/trackfuse-cmd.1.gz
    /usr/share/icons/hicolor/scalable/apps/trackfuse.svg
)
for size in 16 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/trackfuse.png")
done
for f in "${expected[@]}"; do
    grep -qx -- "$f" <<< "$contents" || fail "package lacks $f"
done
ok "package holds the programs, desktop entry, metainfo, doc, man pages and ${#expected[@]} files in all"

unpacked=$(mktemp -d /tmp/trackfuse-deb-XXXXXX)
trap 'rm -rf "$copies" "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for program in trackfuse trackfuse-cmd; do
    binary=$unpacked/usr/bin/$program
    # Read whole before matching: grep -q stops early, and pipefail would count readelf's
    # broken pipe as a failure.
    segments=$(readelf -lW "$binary")
    dynamic=$(readelf -dW "$binary")
    symbols=$(readelf -sW --dyn-syms "$binary")
    sections=$(readelf -SW "$binary")
    grep -q GNU_RELRO <<< "$segments" || fail "$program: no RELRO"
    grep -Eq 'BIND_NOW|FLAGS.*NOW' <<< "$dynamic" || fail "$program: not bound now"
    grep -q __stack_chk_fail <<< "$symbols" || fail "$program: no stack protector"
    if grep -q '\.debug_info' <<< "$sections"; then fail "$program: not stripped"; fi
done
# Fortified calls show in a binary only where the compiler knows the size of the buffer a call
# writes; in trackfuse-cmd it knows none (lintian notes hardening-no-fortify-functions), so what
# is checked is that every file was compiled with them.
compiled=$(grep -c '"command":' "$build/compile_commands.json")
fortified=$(grep '"command":' "$build/compile_commands.json" | grep -c -- '-D_FORTIFY_SOURCE=2')
[ "$compiled" -gt 0 ] && [ "$compiled" -eq "$fortified" ] ||
    fail "only $fortified of $compiled files compiled with _FORTIFY_SOURCE"
ok "both programs: full RELRO, bound now, stack protector, stripped; $fortified files compiled with _FORTIFY_SOURCE"

# Lintian: no error and no warning. Its notes (I:) are explained in doc/packaging.md.
lintian_out=$(lintian --allow-root --fail-on none "$deb" 2>&1 || true)
[ -z "$lintian_out" ] || sed 's/^/     lintian: /' <<< "$lintian_out"
if grep -Eq '^(E|W):' <<< "$lintian_out"; then
    fail "lintian reports errors or warnings"
fi
ok "lintian: no error, no warning"

if [ "$(id -u)" -ne 0 ]; then
    echo "skip installing the package: that needs root (CI runs this as root)"
    echo "$passed passed, 0 failed"
    exit 0
fi
if dpkg-query -W -f='${Status}' trackfuse 2>/dev/null | grep -q "ok installed"; then
    fail "trackfuse is already installed; this test installs and removes it"
fi

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" > /dev/null
installed=$(dpkg -L trackfuse)
ok "apt-get install ./$(basename "$deb")"
[ -x /usr/bin/trackfuse ] && [ -x /usr/bin/trackfuse-cmd ] || fail "programs not in /usr/bin"
# The program's translations are inside the program.
help=$(LANG=de_DE.UTF-8 LC_ALL= LANGUAGE= /usr/bin/trackfuse --help)
[ "${help%%$'\n'*}" = "Aufruf: trackfuse [Optionen] [DATEI...]" ] ||
    fail "the installed program's help is not German under LANG=de_DE.UTF-8: ${help%%$'\n'*}"
ok "the installed program answers in German under LANG=de_DE.UTF-8"

# The installed program runs as an ordinary user, who cannot write /usr/bin; that user may not
# be able to read this checkout (a home folder of mode 0700), so the driver goes to /tmp first.
drivers=$(mktemp -d /tmp/trackfuse-drivers-XXXXXX)
trap 'rm -rf "$copies" "$unpacked" "$drivers"' EXIT
cp "$root/tests/e2e/driver.py" "$root/tests/e2e/postmortem.py" "$root/tests/e2e/cmdline.py" "$drivers/"
chmod 755 "$drivers"
chmod 644 "$drivers"/*.py
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    /usr/bin/python3 "$drivers/cmdline.py" /usr/bin/trackfuse --installed || status=$?
if [ -e /usr/bin/Trackfuse.bat ]; then fail "a script was written into /usr/bin"; fi
[ "$status" -eq 0 ] || {
    apt-get purge -y -qq trackfuse > /dev/null
    fail "the installed program did not merge the files from its command line"
}
ok "/usr/bin/trackfuse FILE1 FILE2 lists both and merges them through the real dialog"

# Root may write anywhere, /usr/bin too; the installed program must still put its script only
# into the data folder. Every change it and its interpreter make to the file system is traced,
# and each must lie in the run's own folder (its home, data folder and output).
scratch=$(mktemp -d /tmp/trackfuse-root-XXXXXX)
trap 'rm -rf "$copies" "$unpacked" "$drivers" "$scratch"' EXIT
printf '#!/bin/sh\nexec strace -f -y -qq -s 65535 -e trace=%%file -o "%s" /usr/bin/trackfuse "$@"\n' \
    "$scratch/trace.log" > "$drivers/trackfuse"
chmod 755 "$drivers/trackfuse"
status=0
TMPDIR=$scratch /usr/bin/python3 "$drivers/cmdline.py" "$drivers/trackfuse" --installed ||
    status=$?
outside=$(python3 "$root/packaging/writes-outside.py" "$scratch/trace.log" "$scratch") || true
if [ "$status" -ne 0 ] || [ -n "$outside" ] || [ -e /usr/bin/Trackfuse.bat ]; then
    apt-get purge -y -qq trackfuse > /dev/null
    [ "$status" -eq 0 ] || fail "the installed program, run as root, did not merge the files"
    fail "the installed program, run as root, wrote outside its data folder: ${outside:-/usr/bin/Trackfuse.bat}"
fi
grep -q 'Trackfuse/Trackfuse.bat' "$scratch/trace.log" || fail "no script traced in the data folder"
ok "as root too: merged, its script only in the data folder, nothing written outside its run's folder"

apt-get purge -y -qq trackfuse > /dev/null
if dpkg-query -W -f='${Status}' trackfuse 2>/dev/null | grep -q "installed"; then
    fail "trackfuse is still installed"
fi
left=()
while read -r path; do
    [ -z "$path" ] || [ "$path" = "/." ] && continue
    # Shared folders such as /usr/bin stay; anything the package alone brought must go.
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        dpkg -S "$path" > /dev/null 2>&1 || [ ! -e "$path" ] || left+=("$path/")
    elif [ -e "$path" ] || [ -L "$path" ]; then
        left+=("$path")
    fi
done <<< "$installed"
[ -e /usr/bin/Trackfuse.bat ] && left+=(/usr/bin/Trackfuse.bat)
[ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
ok "apt-get purge trackfuse leaves none of its $(wc -l <<< "$installed") paths behind"
echo "$passed passed, 0 failed"
