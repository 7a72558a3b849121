#!/usr/bin/env bash
# The welcome text, the main menu, the invalid-choice message, the introduction and the way
# out, as a user sees them in an 80x25 terminal. Cases: `bash main_menu_test.sh <program> [case]`.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

binary=$1

# The main menu exactly as the user sees it, shared with the scripted-use test.
menu_screen="$(dirname "${BASH_SOURCE[0]}")/main_menu.screen"
normal="fg=93 bg=44"
error_colour="fg=30 bg=44 blink"

expect_menu() {
  e2e_expect_screen <"$menu_screen"
  e2e_expect_screen_style "$normal"
  [ "$(e2e_cursor)" = "21 14 1" ] || e2e_fail "the cursor should wait visible at (21,14): $(e2e_cursor)"
}

wait_menu() {
  e2e_wait_row 25 "Please Select an option between 1 and 8,"
  e2e_wait_gone "Error :"
  expect_menu
}

expect_invalid_choice_message() {
  e2e_wait_row 14 "Error : Select an option between 1 and 8"
  [ "$(e2e_row 14)" = "Select an option :  Error : Select an option between 1 and 8" ] ||
    e2e_fail "the message should stand behind the prompt from column 21: '$(e2e_row 14)'"
  e2e_expect_style 1 14 20 "$normal"
  e2e_expect_style 21 14 40 "$error_colour"
  e2e_expect_style 61 14 20 "$normal"
}

# The whole way through, with a short introduction so that showing it takes seconds.
case_menu_and_introduction() {
  e2e_installed_copy "$binary"
  local introduction=$E2E_INTRODUCTION last_line
  e2e_start "$E2E_COPY"

  # The welcome text alone on row 25 from column 30, in the start-up colours (light grey on black).
  e2e_wait_text "Welcome to ADDRESS BOOK"
  {
    printf '\n%.0s' {1..24}
    printf '%29s%s\n' "" "Welcome to ADDRESS BOOK"
  } | e2e_expect_screen
  e2e_expect_style 30 25 23 "fg=37 bg=40"

  wait_menu

  # A letter: the message blinks black on blue and waits; the next key only dismisses it.
  e2e_keys q
  expect_invalid_choice_message
  e2e_keys 1
  wait_menu

  # A lone Escape is a key of its own, not the start of a sequence.
  e2e_keys Escape
  expect_invalid_choice_message
  e2e_keys Space
  wait_menu

  # A cursor key: its first code brings up the message and its second dismisses it at once, so
  # the next letter meets the menu, not the message's key wait.
  e2e_keys Up q
  expect_invalid_choice_message
  e2e_keys z
  wait_menu

  # Key 0: the introduction, character by character, in the normal colours; a key goes back.
  e2e_keys 0
  e2e_wait_gone "[8] -- Exit"
  last_line=$(tr -d '\r' <"$introduction" | sed '/^$/d' | tail -n 1)
  e2e_wait_text "$last_line" 90
  tr -d '\r' <"$introduction" | e2e_expect_screen
  e2e_expect_screen_style "$normal"
  e2e_keys k
  wait_menu

  # Key 8, then x: the program ends with status 0, its last screen stays in view and the prompt
  # follows on the next row in the terminal's own colours.
  e2e_keys 8
  e2e_wait_text "Press 'y' to confirm, 'x' for exiting without saving"
  e2e_save_screen last
  e2e_keys x
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "the program should end with status 0, not $E2E_STATUS"
  e2e_expect_left_in_view last
  e2e_expect_style 1 $((E2E_PROMPT_ROW - 1)) 80 "$normal"
}

# The build's own introduction file, the one the package ships: its first characters from the
# top left corner, in the normal colours.
case_real_introduction() {
  local introduction source_intro first
  introduction="$(dirname "$binary")/../share/addressbook/drives/d/tc/introd.txt"
  source_intro="$(dirname "${BASH_SOURCE[0]}")/../../data/introd.txt"
  [ -r "$introduction" ] || e2e_fail "the build did not put the introduction at $introduction"
  cmp -s "$introduction" "$source_intro" || e2e_fail "the build's introduction differs from data/introd.txt"
  first=$(head -n 1 "$introduction" | tr -d '\r')
  first=${first:0:20}
  e2e_start "$binary"
  wait_menu
  e2e_keys 0
  e2e_wait_row 1 "$first"
  case "$(e2e_row 1)" in
    "$first"*) ;;
    *) e2e_fail "the introduction should start at the top left corner: '$(e2e_row 1)'" ;;
  esac
  e2e_expect_style 1 1 20 "$normal"
}

e2e_run_cases "${2:-}"
