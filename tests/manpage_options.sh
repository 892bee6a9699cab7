#!/usr/bin/env bash
# Checks that a program's man page keeps up with the program: every option and every exit
# status that `PROGRAM --help` lists must appear in the page (options anywhere, statuses in
# EXIT STATUS); and that the help keeps the layout both programs share. --help runs with no display at all, as over ssh.
# Usage: bash manpage_options.sh PROGRAM PAGE.1.gz
set -euo pipefail
program=$1
page=$2
name=$(basename "$program")

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help 2> "$errors") ||
    status=$?
[ "$status" -eq 0 ] || { echo "FAIL $name --help exited with $status: $(cat "$errors")"; exit 1; }
[ ! -s "$errors" ] || { echo "FAIL $name --help wrote on standard error: $(cat "$errors")"; exit 1; }

# Both programs follow one layout: the help begins "Usage: NAME ", and fits in 80 columns.
[[ "$help" == "Usage: $name "* ]] || { echo "FAIL $name --help does not begin with 'Usage: $name '"; exit 1; }
wide=$(LC_ALL=C.UTF-8 bash -c 'while IFS= read -r l; do [ ${#l} -le 80 ] || echo "$l"; done' <<< "$help")
[ -z "$wide" ] || { echo "FAIL $name --help has lines over 80 columns: $wide"; exit 1; }

# Options: every -x or --word on the usage lines and on the lines of the option table (those
# that begin with a dash after their indent). A dash inside a word or after a slash is not one.
options=$(grep -Ei '^(usage:|[[:space:]]+-)' <<< "$help" |
    grep -oP '(?<![[:alnum:]/-])--?[[:alpha:]][[:alnum:]-]*' | sort -u)
# Exit statuses: the indented numbers under "Exit status:".
statuses=$(awk 'tolower($0) ~ /^exit status:?$/ { on = 1; next }
                on && /^[[:space:]]+[0-9]+[[:space:]]/ { print $1; next }
                on && /^[^[:space:]]/ { on = 0 }' <<< "$help")
[ -n "$options" ] || { echo "FAIL no options found in $name --help"; exit 1; }
[ -n "$statuses" ] || { echo "FAIL no exit statuses found in $name --help"; exit 1; }

# The page as a reader sees it: no hyphenation or justification to split or pad a word.
text=$(LC_ALL=C MANWIDTH=200 man --nh --nj -l "$page" 2> /dev/null)
exit_section=$(awk '/^EXIT STATUS/ { on = 1; next } /^[A-Z]/ { on = 0 } on' <<< "$text")

missing=()
for option in $options; do
    grep -qE -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|\$)" <<< "$text" || missing+=("option $option")
done
for status in $statuses; do
    grep -qE "^[[:space:]]+${status}([[:space:]]|\$)" <<< "$exit_section" ||
        missing+=("exit status $status")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL $(basename "$page") lacks what $name --help lists: ${missing[*]}"
    exit 1
fi
echo "ok   $(basename "$page") lists $(wc -w <<< "$options") options and exit statuses" \
    "$(tr '\n' ' ' <<< "$statuses")of $name --help"
