# shellcheck shell=bash
# The entry commands as a user meets them in an 80x25 terminal: two entries added, listed,
# found by name and by phone number, sorted, and one deleted again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

binary=$1

normal="fg=93 bg=44"
error_colour="fg=30 bg=44 blink"

wait_menu() {
  e2e_wait_row 25 "Please Select an option between 1 and 8,"
  e2e_wait_row 14 "Select an option :"
}

expect_row() {
  [ "$(e2e_row "$1")" = "$2" ] || e2e_fail "row $1 should read '$2', not '$(e2e_row "$1")'"
}

answer() {
  e2e_type "$1"
  e2e_keys Enter
}

add_entry() {
  e2e_wait_row 6 "Enter Name :"
  e2e_wait_gone "Enter Address :"
  answer "$1"
  e2e_wait_row 7 "Enter Address :"
  answer "$2"
  e2e_wait_row 8 "Enter Phone No. :"
  answer "$3"
  e2e_wait_gone "Enter Phone No. :"
}

e2e_start "$binary"
wait_menu

# Key 1: two entries, the first with a blank in its name, then an empty name quits.
e2e_keys 1
e2e_wait_row 4 ">>Add Entry<<"
e2e_wait_row 25 "Please Add Your Entry,leave blank to quit to main menu"
add_entry "Zoe Hill" "Harbour" "815"
add_entry "Bob" "Mill" "-1"
e2e_wait_row 6 "Enter Name :"
e2e_keys Enter
e2e_wait_row 25 "You Chose To Quit"
e2e_expect_style 1 25 17 "$normal"
e2e_keys x
wait_menu

# Key 5: one entry per key press, then the result line.
e2e_keys 5
e2e_wait_row 6 "0Name  [  1] : Zoe Hill"
e2e_keys x
e2e_wait_row 10 "1Name  [  2] : Bob"
e2e_keys x
e2e_wait_row 14 "List Successful"
e2e_expect_screen <<'EOF'
>>List All<<




0Name  [  1] : Zoe Hill
Address : Harbour
Phone : 815

1Name  [  2] : Bob
Address : Mill
Phone : -1

List Successful
EOF
e2e_expect_style 1 14 15 "$normal"
e2e_keys x
wait_menu

# Key 4 asks for a name: the whole line, blank included.
e2e_keys 4
e2e_wait_row 6 "Enter the name to search for:"
answer "Zoe Hill"
e2e_wait_row 8 "Phone No. 815 was found in rec. no.   1"
expect_row 8 "Phone No. 815 was found in rec. no.   1  Name : Zoe Hill"
expect_row 9 " Add : Harbour"
e2e_keys x
e2e_wait_row 12 "Successful: 1"
e2e_keys x
wait_menu

# Key 3 asks for a phone number; an answer without one finds nothing.
e2e_keys 3
e2e_wait_row 4 ">>Find Name<<"
answer "-1"
e2e_wait_row 11 "Successful: 1"
expect_row 9 "Phone No. -1 was found in rec. no.   2   Name : Bob"
expect_row 10 " Add : Mill"
e2e_keys x
wait_menu
e2e_keys 3
e2e_wait_row 6 "Enter the phone number to search for:"
answer "abc"
e2e_wait_row 8 "Error : Entry Not Found"
e2e_expect_style 1 8 23 "$error_colour"
e2e_keys x
wait_menu

# Key 6 sorts by name: Bob comes first.
e2e_keys 6
e2e_wait_row 3 "Successfully sorted"
expect_row 1 ">>Sort All Entries<<"
expect_row 2 "Sorting By Names In alphabetical order"
e2e_keys x
wait_menu

# Key 2 offers Zoe Hill, now record 2; y removes it.
e2e_keys 2
e2e_wait_row 6 "Enter Name To Delete"
answer "Zoe Hill"
e2e_wait_row 7 "Zoe Hill"
e2e_keys x
e2e_wait_row 25 "DELETE record[  2]?, Press 'Y' to confirm , anykey to cancel."
expect_row 7 "Zoe HillMatch found :"
e2e_keys y
e2e_wait_row 3 " deleted 1"
e2e_keys x
wait_menu

# What is left: Bob alone.
e2e_keys 5
e2e_wait_row 6 "0Name  [  1] : Bob"
e2e_keys x
e2e_wait_row 10 "List Successful"
e2e_keys x
wait_menu

e2e_pass
