#!/usr/bin/env bash
# The program inside GNU screen (TERM=screen), itself in the 80x25 test terminal: the menu as
# screen keeps it, and screen's own bytes for End and Home at the menu run no command.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v screen >/dev/null 2>&1 || {
  echo "SKIP: GNU screen is not installed"
  exit 77
}
infocmp screen >/dev/null 2>&1 || {
  echo "SKIP: the terminal type screen is not installed"
  exit 77
}

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
menu_screen="$(dirname "${BASH_SOURCE[0]}")/main_menu.screen"
message="Error : Select an option between 1 and 8"

# A private socket folder and configuration: no user's or system's settings, no detaching
# when the test terminal goes, so nothing outlives the test.
session=addressbook-e2e-$$
export SCREENDIR="$E2E_STATE/screens"
mkdir -m 700 "$SCREENDIR"
rc="$E2E_STATE/screenrc"
printf '%s\n' 'term screen' 'autodetach off' 'startup_message off' 'vbell off' \
  'defscrollback 0' 'escape ^]]' >"$rc"
in_screen="$E2E_STATE/in_screen"
printf '#!/bin/sh\nSCREENDIR=%q SYSSCREENRC=/dev/null exec screen -S %q -c %q %q\n' \
  "$SCREENDIR" "$session" "$rc" "$binary" >"$in_screen"
chmod +x "$in_screen"

in_screen_cleanup() {
  screen -S "$session" -X quit >/dev/null 2>&1
  e2e_cleanup
}
trap in_screen_cleanup EXIT

# screen's own copy of its window, trailing blanks dropped.
hardcopy() {
  local copy="$E2E_STATE/hardcopy"
  rm -f "$copy"
  screen -S "$session" -X hardcopy "$copy" >/dev/null 2>&1 && [ -s "$copy" ] &&
    sed 's/[[:space:]]*$//' "$copy" | awk 'NF { last = NR } { line[NR] = $0 }
      END { for (i = 1; i <= last; i++) print line[i] }'
}
hardcopy_has() { hardcopy | grep -qF -- "$1"; }
menu_in_hardcopy() {
  cmp -s <(hardcopy) <(awk 'NF { last = NR } { line[NR] = $0 }
    END { for (i = 1; i <= last; i++) print line[i] }' "$menu_screen")
}
# Bytes into the program's window, as screen sends them for its keys.
stuff() { screen -S "$session" -X stuff "$1"; }

e2e_start "$in_screen"
e2e_poll 10 "the menu in screen's copy of its window" menu_in_hardcopy
e2e_wait_row 25 "Please Select an option between 1 and 8,"

# End is ESC [ 4 ~ under TERM=screen: taken byte by byte, its 4 would open Find Phone No.
# A key of the PC's table gives no message of its own, so the z behind it shows one.
for key in '\033[4~' '\033[1~' '\033OB'; do
  stuff "${key}z"
  e2e_poll 10 "the message after $key" hardcopy_has "$message"
  stuff z
  e2e_poll 10 "the menu back after $key" menu_in_hardcopy
done
e2e_expect_screen <"$menu_screen"

stuff 8
e2e_poll 10 "the exit question" hardcopy_has "Press 'y' to confirm"
stuff x
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_pass
