#!/usr/bin/env bash
# Two entries added, saved with "w", the program started again, the file loaded and listed: as
# a user sees it in an 80x25 terminal, and the file byte for byte in between.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

binary=$1
book="$E2E_DIR/book.txt"

wait_menu() {
  e2e_wait_row 25 "Please Select an option between 1 and 8,"
  e2e_wait_row 14 "Select an option :"
}

add_entry() {
  e2e_wait_row 6 "Enter Name :"
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_row 7 "Enter Address :"
  e2e_type "$2"
  e2e_keys Enter
  e2e_wait_row 8 "Enter Phone No. :"
  e2e_type "$3"
  e2e_keys Enter
  e2e_wait_gone "Enter Phone No. : $3"
}

# Ends the program behind the terminal so the next start has it afresh.
restart() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$E2E_STATE/pid" "$E2E_STATE/status" "$E2E_STATE"/stty.*
  e2e_start "$binary"
}

# --- The first run: two entries, one with blanks in its address, saved with "w". ---
e2e_start "$binary"
wait_menu
e2e_keys 1
add_entry "Ann Lee" "12 Hill St" 5551234
add_entry Bob Dale -5
e2e_wait_row 6 "Enter Name :"
e2e_keys Enter
e2e_wait_row 25 "You Chose To Quit"
e2e_keys Space
wait_menu

e2e_keys 8
e2e_wait_row 5 "Press 'y' to confirm, 'x' for exiting without saving, anykey to cancel."
e2e_keys y
e2e_wait_row 6 "Enter the path and filename e.g. c:\\add_book.txt"
e2e_type book.txt
e2e_keys Enter
e2e_wait_row 11 "To create a fresh record overwriting any existing record press 'w'"
e2e_expect_screen <<'SCREEN'


Do you want to save address book before exit.

Press 'y' to confirm, 'x' for exiting without saving, anykey to cancel.
Enter the path and filename e.g. c:\add_book.txt
book.txt

To add the loded data to the Existing record press 'a'

To create a fresh record overwriting any existing record press 'w'
SCREEN
e2e_type w
e2e_keys Enter
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "the save should end the program with status 0, not $E2E_STATUS"
expected=$(printf 'Ann Lee\t12 Hill St\t5551234\r\nBob\tDale\t-5\r\n' | od -An -c)
actual=$(od -An -c "$book" 2>/dev/null)
[ "$actual" = "$expected" ] || e2e_fail "the saved file should hold the two records:
$expected
but it holds:
$actual"

# --- The second run: the file loaded and listed, the blanks kept. ---
restart
wait_menu
e2e_keys 7
e2e_wait_row 8 "Enter Path and File name of the database e.g. c:\\add_book.txt"
e2e_type book.txt
e2e_keys Enter
e2e_wait_row 10 "Databse loaded"
e2e_expect_screen <<'SCREEN'
>>load Database<<






Enter Path and File name of the database e.g. c:\add_book.txt
book.txt
Databse loaded
SCREEN
e2e_keys Space
wait_menu

e2e_keys 5
e2e_wait_row 6 "0Name  [  1] : Ann Lee"
e2e_expect_screen <<'SCREEN'
>>List All<<




0Name  [  1] : Ann Lee
Address : 12 Hill St
Phone : 5551234
SCREEN
e2e_keys Space
e2e_wait_row 10 "1Name  [  2] : Bob"
e2e_wait_row 12 "Phone : -5"
e2e_row_has 11 "Address : Dale" || e2e_fail "the second entry's address should be Dale"
e2e_keys Space
e2e_wait_row 14 "List Successful"
e2e_keys Space
wait_menu

e2e_keys 8
e2e_wait_row 5 "Press 'y' to confirm"
e2e_keys x
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "leaving should end the program with status 0, not $E2E_STATUS"
[ "$(od -An -c "$book")" = "$expected" ] || e2e_fail "loading and leaving should not change the file"

e2e_pass
