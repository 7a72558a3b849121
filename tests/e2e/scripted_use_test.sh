# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# Scripted use: keys piped into standard input, every screen read back from standard output.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

expect_menu() {
  sc_expect_screen "$1" <"$(dirname "${BASH_SOURCE[0]}")/main_menu.screen"
}

# The add dialog's screen with the answers typed so far.
expect_entry_screen() {
  local number=$1 name=${2-} address=${3-}
  local -a rows=("4:>>Add Entry<<" "25:Please Add Your Entry,leave blank to quit to main menu")
  if [ -z "$name" ]; then
    rows+=("6:Enter Name :")
  elif [ -z "$address" ]; then
    rows+=("6:Enter Name : $name" "7:Enter Address :")
  else
    rows+=("6:Enter Name : $name" "7:Enter Address : $address" "8:Enter Phone No. :")
  fi
  sc_expect_screen "$number" < <(sc_rows "${rows[@]}")
}

exit_question=("3:Do you want to save address book before exit."
  "5:Press 'y' to confirm, 'x' for exiting without saving, anykey to cancel.")
expect_exit_question() { sc_expect_screen "$1" < <(sc_rows "${exit_question[@]}"); }

# --- An entry typed with CR LF line ends, then listed: every screen in order. ---
sc_run $'1Ann\r\nHill\r\n5551234\r\n\r\n\n5  8x'
sc_expect_status 0
expect_menu 1
expect_entry_screen 2
expect_entry_screen 3 Ann
expect_entry_screen 4 Ann Hill
expect_entry_screen 5  # stored: the next entry is asked for at once
sc_expect_screen 6 < <(sc_rows "25:You Chose To Quit")
expect_menu 7
sc_expect_screen 8 <<'SCREEN'
>>List All<<




0Name  [  1] : Ann
Address : Hill
Phone : 5551234
SCREEN
sc_expect_screen 9 <<'SCREEN'
>>List All<<




0Name  [  1] : Ann
Address : Hill
Phone : 5551234

List Successful
SCREEN
expect_menu 10
expect_exit_question 11
[ "$(sc_screen_count)" = 11 ] || sc_fail "expected 11 screens, the transcript holds $(sc_screen_count)"
[ -z "$(ls -A "$SC_DIR")" ] || sc_fail "leaving without saving wrote a file"

# --- One entry added and saved: the transcript to the end, and the file byte for byte. ---
sc_run $'1Ann\nHill\n5551234\n\n\n8yout.txt\nw\n'
sc_expect_status 0
expect_menu 1
expect_entry_screen 2
expect_entry_screen 3 Ann
expect_entry_screen 4 Ann Hill
expect_entry_screen 5
sc_expect_screen 6 < <(sc_rows "25:You Chose To Quit")
expect_menu 7
expect_exit_question 8
sc_expect_screen 9 < <(sc_rows "${exit_question[@]}" "6:Enter the path and filename e.g. c:\\add_book.txt")
sc_expect_screen 10 < <(sc_rows "${exit_question[@]}" "6:Enter the path and filename e.g. c:\\add_book.txt" \
  "7:out.txt" "9:To add the loded data to the Existing record press 'a'" \
  "11:To create a fresh record overwriting any existing record press 'w'")
[ "$(sc_screen_count)" = 10 ] || sc_fail "expected 10 screens, the transcript holds $(sc_screen_count)"
[ ! -s "$SC_ERR" ] || sc_fail "a saved run wrote to standard error"
sc_expect_file "$SC_DIR/out.txt" '41 6E 6E 09 48 69 6C 6C 09 35 35 35 31 32 33 34 0D 0A'

# --- The saved file loaded again by a later run, then listed. ---
sc_run $'7out.txt\n 5  8x'
sc_expect_status 0
sc_expect_screen 3 < <(sc_rows "1:>>load Database<<" \
  "8:Enter Path and File name of the database e.g. c:\\add_book.txt" "9:out.txt" "10:Databse loaded")
sc_expect_screen 5 < <(sc_rows "1:>>List All<<" "6:0Name  [  1] : Ann" "7:Address : Hill" \
  "8:Phone : 5551234")
rm -f "$SC_DIR/out.txt"

# --- The end of input ends the program with a message and a failure status. ---
sc_run $'1Ann\nHill'
sc_expect_status 1
[ "$(cat "$SC_ERR")" = "addressbook: end of input" ] || sc_fail "the end of input was not reported"
[ "$(sc_screen_count)" = 4 ] || sc_fail "expected 4 screens before the end of input"
expect_entry_screen 4 Ann Hill
[ -z "$(ls -A "$SC_DIR")" ] || sc_fail "the end of input wrote a file"

sc_run ''
sc_expect_status 1
expect_menu 1

# Input that ends in the save dialog, after the path and before the answer, saves nothing.
sc_run $'1Ann\nHill\n5551234\n\n\n8yout.txt\n'
sc_expect_status 1
[ "$(cat "$SC_ERR")" = "addressbook: end of input" ] || sc_fail "the end of input was not reported"
[ -z "$(ls -A "$SC_DIR")" ] || sc_fail "the end of input in the save dialog wrote a file"

# --- Standard input that cannot be read ends the keys as their end does, with the reason. ---
mkdir "$SC_STATE/folder"
SC_STATUS=0
(cd "$SC_DIR" && exec "$SC_BINARY") <"$SC_STATE/folder" >"$SC_OUT" 2>"$SC_ERR" || SC_STATUS=$?
sc_expect_status 1
[ "$(cat "$SC_ERR")" = "addressbook: cannot read standard input: Is a directory" ] ||
  sc_fail "a folder as standard input was not reported with its reason"
expect_menu 1
[ -z "$(ls -A "$SC_DIR")" ] || sc_fail "a failed read of standard input wrote a file"

# --- A terminal for the keys but none for the screen: a clear refusal. ---
if command -v script >/dev/null 2>&1; then
  script -qec "cd '$SC_DIR' && '$SC_BINARY' >'$SC_OUT' 2>'$SC_ERR'; echo \$? >'$SC_STATE/status'" \
    /dev/null </dev/null >/dev/null 2>&1
  [ "$(cat "$SC_STATE/status")" = 2 ] || sc_fail "a terminal without a screen was not refused"
  grep -q 'standard output is not a terminal' "$SC_ERR" || sc_fail "the refusal says nothing clear"
  [ ! -s "$SC_OUT" ] || sc_fail "the refusal wrote to standard output"
fi

sc_pass
