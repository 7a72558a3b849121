# Scripted use: keys piped into standard input, every screen read back from standard output.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

expect_menu() {
  sc_expect_screen "$1" <<'SCREEN'



[0] -- Introduction
[1] -- Add Entry
[2] -- Delete Entry
[3] -- Find Name
[4] -- Find Phone No.
[5] -- List All Entries
[6] -- Sort Entries
[7] -- Load Database
[8] -- Exit

Select an option :










Please Select an option between 1 and 8,
SCREEN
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
[ -z "$(ls -A "$SC_DIR")" ] || sc_fail "leaving without saving wrote a file"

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

# --- A terminal for the keys but none for the screen: a clear refusal. ---
if command -v script >/dev/null 2>&1; then
  script -qec "cd '$SC_DIR' && '$SC_BINARY' >'$SC_OUT' 2>'$SC_ERR'; echo \$? >'$SC_STATE/status'" \
    /dev/null </dev/null >/dev/null 2>&1
  [ "$(cat "$SC_STATE/status")" = 2 ] || sc_fail "a terminal without a screen was not refused"
  grep -q 'standard output is not a terminal' "$SC_ERR" || sc_fail "the refusal says nothing clear"
  [ ! -s "$SC_OUT" ] || sc_fail "the refusal wrote to standard output"
fi

sc_pass
