#!/usr/bin/env bash
# The terminal is given back in good order on every way out, a terminal too small for the
# screen gets a notice until it is large enough, and output that is not a terminal is refused.
# Each way out is a case of its own: `bash terminal_restore_test.sh <program> [case]`.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
normal="fg=93 bg=44"

start_at_menu() {
  e2e_start "${1:-$binary}"
  e2e_wait_row 25 "Please Select an option between 1 and 8,"
}

# The modes from before the start, the cursor shown, keypad and alternate screen off, the
# last screen in view with the prompt below it in the terminal's own colours, no process left.
expect_terminal_given_back() {
  local how=$1
  e2e_wait_text "$E2E_PROMPT"
  cmp -s "$E2E_STATE/stty.before" "$E2E_STATE/stty.after" ||
    e2e_fail "$how: the terminal modes changed: $(cat "$E2E_STATE/stty.before") -> $(cat "$E2E_STATE/stty.after")"
  local modes
  modes=$(e2e_format 'cursor=#{cursor_flag} keypad=#{keypad_flag} alternate=#{alternate_on}')
  [ "$modes" = "cursor=1 keypad=0 alternate=0" ] || e2e_fail "$how: the terminal is left with $modes"
  ! kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "$how: the program is still running"
  e2e_expect_left_in_view last
  # The row above the prompt keeps its colours (where the capture shows them).
  [ "$E2E_TERM" != tmux-256color ] || e2e_expect_style 1 $((E2E_PROMPT_ROW - 1)) 80 "$normal"
}

# The exit dialog: 8, then x.
exit_through_the_dialog() {
  local how=$1
  start_at_menu
  e2e_keys 8
  e2e_wait_text "Press 'y' to confirm, 'x' for exiting without saving"
  e2e_save_screen last
  e2e_keys x
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "the exit dialog should end with status 0, not $E2E_STATUS"
  expect_terminal_given_back "$how"
}

case_exit_dialog() { exit_through_the_dialog "exit dialog"; }

# Signals from outside, while the invalid-choice message waits for a key: the program dies of
# the signal, with the terminal given back first.
end_by_signal() {
  local signal=$1
  start_at_menu
  e2e_keys q
  e2e_wait_row 14 "Error : Select an option between 1 and 8"
  e2e_save_screen last
  kill -s "$signal" "$E2E_PID"
  e2e_wait_exit
  local expected_status=$((128 + $(kill -l "$signal")))
  [ "$E2E_STATUS" = "$expected_status" ] ||
    e2e_fail "SIG$signal should end the program with status $expected_status, not $E2E_STATUS"
  expect_terminal_given_back "SIG$signal"
}

case_signal_term() { end_by_signal TERM; }
case_signal_hup() { end_by_signal HUP; }
case_signal_int() { end_by_signal INT; }
case_signal_segv() { end_by_signal SEGV; }

# An error nobody foresaw, here memory refused to the first allocation after a key: the last
# handler has the terminal given back first, then one line says what failed, status 1.
case_unforeseen_error() {
  local armed=$E2E_STATE/armed shim=$E2E_STATE/refused_allocation.so
  "${CXX:-c++}" -shared -fPIC -O1 -o "$shim" "$(dirname "${BASH_SOURCE[0]}")/refused_allocation.cpp" ||
    e2e_fail "the library that refuses an allocation does not build"
  # The sanitizers' runtime must come first among the libraries, unless told otherwise.
  cat >"$E2E_STATE/refusing" <<SCRIPT
#!/bin/sh
ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0 LD_PRELOAD='$shim' \\
  ADDRESSBOOK_REFUSE_ONCE='$armed' exec '$binary'
SCRIPT
  chmod +x "$E2E_STATE/refusing"
  start_at_menu "$E2E_STATE/refusing"
  touch "$armed"
  e2e_keys 5
  e2e_wait_exit
  [ "$E2E_STATUS" = 1 ] || e2e_fail "an unforeseen error should end with status 1, not $E2E_STATUS"
  e2e_wait_text "addressbook: stopped: out of memory"
  cmp -s "$E2E_STATE/stty.before" "$E2E_STATE/stty.after" || e2e_fail "the terminal modes changed"
  local modes
  modes=$(e2e_format 'cursor=#{cursor_flag} keypad=#{keypad_flag} alternate=#{alternate_on}')
  [ "$modes" = "cursor=1 keypad=0 alternate=0" ] || e2e_fail "the terminal is left with $modes"
}

# A terminal type with eight colours and no alternate screen: bright yellow shows as bold,
# and both ways out leave the terminal as they found it. (Blanks cleared by the terminal itself
# show no colours in tmux's capture, so only written text is checked here.)
case_linux_terminal_signal() {
  E2E_TERM=linux
  start_at_menu
  e2e_expect_style 1 4 19 "fg=33 bg=44 bold"
  e2e_keys q
  e2e_wait_row 14 "Error : Select an option between 1 and 8"
  e2e_expect_style 21 14 40 "fg=30 bg=44 blink"
  e2e_save_screen last
  kill -s TERM "$E2E_PID"
  e2e_wait_exit
  expect_terminal_given_back "SIGTERM with TERM=linux"
  E2E_TERM=tmux-256color
}

case_linux_terminal_exit_dialog() {
  E2E_TERM=linux
  exit_through_the_dialog "exit dialog with TERM=linux"
  E2E_TERM=tmux-256color
}

# Too small a terminal: a notice until it is large enough again, then the same screen as
# before; keys pressed meanwhile are refused, so the message still waits for its key.
case_too_small() {
  start_at_menu
  e2e_keys q
  e2e_wait_row 14 "Error : Select an option between 1 and 8"
  e2e_save_screen before
  e2e_resize 70 20
  e2e_wait_text "The terminal must be at least 80x25; it is 70x20."
  e2e_keys 1
  e2e_resize 80 24
  e2e_wait_text "The terminal must be at least 80x25; it is 80x24."
  e2e_resize 80 25
  e2e_wait_row 25 "Please Select an option between 1 and 8,"
  e2e_expect_screen <"$E2E_STATE/before.screen"
  e2e_expect_style 21 14 40 "fg=30 bg=44 blink"
  [ "$(e2e_cursor)" = "61 14 1" ] || e2e_fail "the cursor should be back behind the message: $(e2e_cursor)"

  # A larger terminal shows the same screen in its top left corner.
  e2e_resize 100 30
  e2e_wait_gone "The terminal must be at least 80x25"
  e2e_screen | head -n 25 | cmp -s - "$E2E_STATE/before.screen" ||
    e2e_fail "a larger terminal should show the same screen"
  e2e_resize 80 25
  e2e_keys z
  e2e_wait_gone "Error :"
  e2e_keys Escape
  e2e_wait_row 14 "Error : Select an option between 1 and 8"
}

# While the introduction is being shown: the notice comes and goes, and the text goes on
# underneath, every character in its place. A short introduction keeps the wait short.
case_too_small_during_introduction() {
  e2e_installed_copy "$binary"
  start_at_menu "$E2E_COPY"
  e2e_keys 0
  e2e_wait_gone "[8] -- Exit"
  e2e_resize 60 25
  e2e_wait_text "The terminal must be at least 80x25; it is 60x25."
  e2e_resize 80 25
  e2e_wait_gone "The terminal must be at least 80x25"
  local last_line
  last_line=$(tr -d '\r' <"$E2E_INTRODUCTION" | sed '/^$/d' | tail -n 1)
  e2e_wait_text "$last_line" 90
  tr -d '\r' <"$E2E_INTRODUCTION" | e2e_expect_screen
}

# Standard output not a terminal: a message on standard error and a failure status, and the
# terminal's modes as they were.
case_not_a_terminal() {
  cat >"$E2E_DIR/redirected.sh" <<EOF
#!/bin/sh
exec "$binary" >"$E2E_DIR/out.txt"
EOF
  chmod +x "$E2E_DIR/redirected.sh"
  e2e_start "$E2E_DIR/redirected.sh"
  e2e_wait_exit
  [ "$E2E_STATUS" != 0 ] || e2e_fail "output to a file should end with a failure status"
  e2e_wait_text "addressbook: standard output is not a terminal"
  [ ! -s "$E2E_DIR/out.txt" ] || e2e_fail "nothing should be written to a standard output that is a file"
  cmp -s "$E2E_STATE/stty.before" "$E2E_STATE/stty.after" || e2e_fail "the terminal modes changed"
}

e2e_run_cases "${2:-}"
