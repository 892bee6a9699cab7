# Sourced by the start-up benchmarks. start_xvfb DIR starts a private Xvfb display, waits until
# it accepts clients (it names its display on a descriptor then), exports DISPLAY for Qt's xcb
# platform with DIR as the runtime folder, and ends the server and removes DIR on exit.
start_xvfb() {
    local dir=$1 displayfd number
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true; rm -rf "'"$dir"'"' EXIT
    read -r -u "$displayfd" number
    export DISPLAY=:$number QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$dir
}
