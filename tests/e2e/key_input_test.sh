#!/usr/bin/env bash
# Keys as terminals send them, under the terminal types people have: stray keys at the menu
# run no command, editing keys type nothing at a prompt, Shift+Tab and broken bytes count as
# keys, and the terminal is given back on a signal nobody handles elsewhere. A terminal type
# without cursor addressing, a locale of another character set and a terminal too small for
# the screen each have their own way out.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
menu_screen="$(dirname "${BASH_SOURCE[0]}")/main_menu.screen"
message="Error : Select an option between 1 and 8"

wait_menu() {
  e2e_wait_row 25 "Please Select an option between 1 and 8,"
  e2e_wait_row 14 "Select an option :"
  e2e_wait_gone "$message"
}

# Bytes as the terminal sends them, given with shell escapes.
send_bytes() {
  local hex
  hex=$(printf '%b' "$1" | od -An -v -tx1)
  # shellcheck disable=SC2086  # one argument per byte
  e2e_tmux send-keys -t "$E2E_TARGET" -H $hex
}

# The string the terminal description lists for a key of the present TERM, with escapes.
listed() { tput -T "$E2E_TERM" "$1" 2>/dev/null | od -An -v -c | tr -d ' \n' | sed 's/033/\\033/g'; }

# One stray key at the menu, sent by how ("bytes ..." or "tmux NAME"). A key of the PC's
# table gives 0 and its scan code: the message comes and goes at once, so a z shows it. A key
# without a code shows the message until a z. Either way the menu is back, unchanged.
stray() {
  local kind=$1 how=$2 what=$3
  if [ "$how" = bytes ]; then send_bytes "$what"; else e2e_keys "$what"; fi
  if [ "$kind" = scan ]; then
    e2e_keys z
    e2e_wait_row 14 "$message"
  else
    e2e_wait_row 14 "$message"
  fi
  e2e_keys z
  wait_menu
  e2e_expect_screen <"$menu_screen"
}

answer() {
  e2e_type "$1"
  e2e_keys Enter
}

# A session under one terminal type: entries, keys at a prompt and at the menu, SIGUSR1.
keys_under() {
  local type=$1
  local E2E_TERM=$type
  e2e_start "$binary"
  wait_menu

  # Two entries, in an order that sorting would change.
  e2e_keys 1
  e2e_wait_row 6 "Enter Name :"
  answer Bob
  e2e_wait_row 7 "Enter Address :"
  answer Mill
  e2e_wait_row 8 "Enter Phone No. :"
  answer 2
  e2e_wait_gone "Enter Address :"
  e2e_wait_row 6 "Enter Name :"
  answer Ann
  e2e_wait_row 7 "Enter Address :"
  answer Hill
  e2e_wait_row 8 "Enter Phone No. :"
  answer 1
  e2e_wait_gone "Enter Address :"

  # Home, End and F5 at the name prompt, as tmux sends them and as the terminal type lists
  # them, then a lone 0xFF: nothing is typed, and the name goes on.
  e2e_wait_row 6 "Enter Name :"
  e2e_type "C"
  e2e_keys Home End F5
  for key in khome kend kf5 kf1 kdch1 knp; do
    bytes=$(listed "$key")
    [ -z "$bytes" ] || send_bytes "$bytes"
  done
  send_bytes '\xff'
  send_bytes '\xe2\x82\xac'
  e2e_type "y"
  e2e_wait_row 6 "Enter Name : Cy"
  [ "$(e2e_row 6)" = "Enter Name : Cy" ] || e2e_fail "$type: the name reads '$(e2e_row 6)'"
  e2e_keys Enter
  e2e_wait_row 7 "Enter Address :"
  answer Dale
  e2e_wait_row 8 "Enter Phone No. :"
  answer 3
  e2e_wait_gone "Enter Address :"
  e2e_wait_row 6 "Enter Name :"
  e2e_keys Enter
  e2e_wait_row 25 "You Chose To Quit"

  # Shift+Tab ends the wait for any key: its 0 dismisses it, its 15 is no menu choice.
  e2e_keys BTab
  e2e_wait_row 14 "$message"
  e2e_keys z
  wait_menu

  # Stray keys at the menu: each terminal type's own strings, tmux's, and sequences and
  # bytes nobody knows.
  for key in kcuu1 kcud1 kpp knp khome kend kich1 kdch1 kf1 kf5 kf6 kf10 kf12 kcbt; do
    bytes=$(listed "$key")
    [ -z "$bytes" ] || stray scan bytes "$bytes"
  done
  stray scan tmux PageDown
  stray scan tmux F5
  stray scan tmux C-Up
  stray scan tmux S-F3
  stray scan tmux M-PageUp
  stray scan bytes '\033[1;5P'
  stray scan bytes '\033[[E'
  stray scan bytes '\033[24^'
  stray none bytes '\033[200~'
  stray none bytes '\033[1;5y'
  stray none bytes '\xff'
  stray none bytes '\xe9'
  stray none bytes '\xe2\x82'  # cut short
  stray none bytes '\xe2\x82\xac'

  # The table as it was: three entries, in the order they were added.
  e2e_keys 5
  e2e_wait_row 6 "0Name  [  1] : Bob"
  e2e_keys x
  e2e_wait_row 10 "1Name  [  2] : Ann"
  e2e_keys x
  e2e_wait_row 14 "2Name  [  3] : Cy"
  e2e_keys x
  e2e_wait_text "List Successful"
  e2e_keys x
  wait_menu

  # SIGUSR1, whose default action ends the process: the terminal is given back first.
  e2e_keys q
  e2e_wait_row 14 "$message"
  e2e_save_screen last
  kill -s USR1 "$E2E_PID"
  e2e_wait_exit
  [ "$E2E_STATUS" = $((128 + $(kill -l USR1))) ] ||
    e2e_fail "$type: SIGUSR1 should end the program with its status, not $E2E_STATUS"
  cmp -s "$E2E_STATE/stty.before" "$E2E_STATE/stty.after" ||
    e2e_fail "$type: SIGUSR1 left the terminal modes changed"
  modes=$(e2e_format 'cursor=#{cursor_flag} keypad=#{keypad_flag} alternate=#{alternate_on}')
  [ "$modes" = "cursor=1 keypad=0 alternate=0" ] || e2e_fail "$type: SIGUSR1 left $modes"
  e2e_expect_left_in_view last
  e2e_stop
}

case_xterm_256color() { keys_under xterm-256color; }
case_screen() { keys_under screen; }
case_linux() { keys_under linux; }
case_vt220() { keys_under vt220; }

# Control+J sends a line feed, as some terminals do for the keypad's Enter: it ends every
# typed answer as Enter does, and at a wait for any key or at the menu it is one key.
case_line_feed_ends_a_typed_line() {
  e2e_start "$binary"
  wait_menu
  e2e_keys 1
  e2e_wait_row 6 "Enter Name :"
  e2e_type Ann
  e2e_keys C-j
  e2e_wait_row 7 "Enter Address :"
  [ "$(e2e_row 6)" = "Enter Name : Ann" ] || e2e_fail "the name reads '$(e2e_row 6)'"
  e2e_type Quay
  e2e_keys C-j
  e2e_wait_row 8 "Enter Phone No. :"
  e2e_type 42
  e2e_keys C-j
  e2e_wait_gone "Enter Address :"
  e2e_wait_row 6 "Enter Name :"
  e2e_keys C-j
  e2e_wait_row 25 "You Chose To Quit"
  e2e_keys C-j
  wait_menu
  e2e_keys C-j
  e2e_wait_row 14 "$message"
  e2e_keys z
  wait_menu
  e2e_keys 5
  e2e_wait_row 6 "0Name  [  1] : Ann"
  e2e_wait_row 8 "Phone : 42"
  e2e_stop
}

# SIGXFSZ is ignored, so that a write past the file size limit fails with an error instead.
case_size_limit_signal_ignored() {
  e2e_start "$binary"
  wait_menu
  kill -s XFSZ "$E2E_PID"
  e2e_keys q
  e2e_wait_row 14 "$message"
  e2e_keys z
  wait_menu
  e2e_stop
}

# More signals whose default action ends the process.
ends_by_signal() {
  local signal=$1
  e2e_start "$binary"
  wait_menu
  e2e_save_screen last
  kill -s "$signal" "$E2E_PID"
  e2e_wait_exit
  [ "$E2E_STATUS" = $((128 + $(kill -l "$signal"))) ] ||
    e2e_fail "SIG$signal should end the program with its status, not $E2E_STATUS"
  cmp -s "$E2E_STATE/stty.before" "$E2E_STATE/stty.after" ||
    e2e_fail "SIG$signal left the terminal modes changed"
  e2e_expect_left_in_view last
  e2e_stop
}

case_signal_usr2() { ends_by_signal USR2; }
case_signal_alrm() { ends_by_signal ALRM; }
case_signal_xcpu() { ends_by_signal XCPU; }
case_signal_vtalrm() { ends_by_signal VTALRM; }
case_signal_prof() { ends_by_signal PROF; }

# A terminal type nobody knows, and one that cannot place the cursor, are refused before any
# screen.
case_unusable_terminal_types() {
  cat >"$E2E_DIR/unknown.sh" <<SCRIPT
#!/bin/sh
TERM=no-such-terminal exec "$binary"
SCRIPT
  chmod +x "$E2E_DIR/unknown.sh"
  e2e_start "$E2E_DIR/unknown.sh"
  e2e_wait_exit
  [ "$E2E_STATUS" = 2 ] || e2e_fail "an unknown TERM should end with status 2, not $E2E_STATUS"
  e2e_wait_text "addressbook: the terminal type no-such-terminal is unknown"
  e2e_stop

  local E2E_TERM=dumb
  e2e_start "$binary"
  e2e_wait_exit
  [ "$E2E_STATUS" = 2 ] || e2e_fail "TERM=dumb should end with status 2, not $E2E_STATUS"
  e2e_wait_text "addressbook: the terminal type dumb cannot place the cursor"
  cmp -s "$E2E_STATE/stty.before" "$E2E_STATE/stty.after" || e2e_fail "TERM=dumb changed the modes"
  e2e_stop
}

# A locale of another character set is refused the same way, installed or not. The C library
# refuses a locale name with a slash inside, so no machine has this one installed and the
# test takes the same way everywhere.
case_latin1_locale() {
  cat >"$E2E_DIR/latin1.sh" <<SCRIPT
#!/bin/sh
LC_ALL=no/such.ISO-8859-1 exec "$binary"
SCRIPT
  chmod +x "$E2E_DIR/latin1.sh"
  e2e_start "$E2E_DIR/latin1.sh"
  e2e_wait_exit
  [ "$E2E_STATUS" = 2 ] || e2e_fail "a Latin-1 locale should end with status 2, not $E2E_STATUS"
  e2e_wait_text "addressbook: the locale no/such.ISO-8859-1 is not UTF-8"
  e2e_stop
}

# Too small a terminal: keys are refused behind the notice, except x twice, which leaves
# without saving, as the notice says. Alt+1 comes as 0 and 120, the code of x, and is no x.
case_too_small() {
  e2e_start "$binary"
  wait_menu
  e2e_resize 60 20
  e2e_wait_text "press x twice to leave without saving"
  e2e_keys 1 x 8 x M-1 x
  e2e_wait_text "The terminal must be at least 80x25; it is 60x20."
  e2e_resize 80 25
  wait_menu
  e2e_expect_screen <"$menu_screen"
  e2e_resize 60 20
  e2e_wait_text "press x twice to leave without saving"
  e2e_keys x x
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "leaving from the notice should end with status 0, not $E2E_STATUS"
  e2e_wait_text "addressbook: left without saving"
  e2e_stop
}

e2e_run_cases "${2:-}"
