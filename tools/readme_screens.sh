#!/usr/bin/env bash
# Draws the README's pictures from the running program: its menu, and the first page of a list
# of three entries, each as tmux shows it in a terminal of 80x25, in the PC's colours.
#   tools/readme_screens.sh PROGRAM FOLDER     writes FOLDER/menu.svg and FOLDER/list.svg
# make screens runs it for doc/screens/; the e2e test readme_screens draws them afresh and
# compares.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"
program=$1
out=$2
mkdir -p "$out" || e2e_fail "cannot make $out"

# The screen once it has stopped changing, with its colours.
settled_screen() {
  local before now deadline=$((SECONDS + 10))
  before=$(e2e_screen_sgr)
  while :; do
    sleep 0.2
    now=$(e2e_screen_sgr)
    [ "$now" != "$before" ] || break
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the screen kept changing"
    before=$now
  done
  printf '%s\n' "$now"
}

draw() {
  settled_screen >"$E2E_STATE/$1.sgr"
  python3 "$here/screen_svg.py" "$E2E_STATE/$1.sgr" "$2" >"$out/$1.svg" ||
    e2e_fail "could not draw $1"
}

printf '%s\t%s\t%s\r\n' 'Ann Hill' '12 Oak Road, Leeds' 5551234 'Bob Dale' '3 Mill Lane, York' \
  5559876 'Cara Moss' '7 Bridge Street, Bath' 5550147 >"$E2E_DIR/book.txt"
e2e_start "$program"
e2e_wait_text "between 1 and 8," 15
draw menu "The address book's menu"
e2e_keys 7
e2e_wait_text "e.g. c:"
e2e_type book.txt
e2e_keys Enter
e2e_wait_text "Databse loaded"
e2e_keys Space
e2e_wait_text "between 1 and 8,"
e2e_keys 5
e2e_wait_text "Phone : 5551234"
draw list "The first entry of the list (key 5)"
e2e_pass
