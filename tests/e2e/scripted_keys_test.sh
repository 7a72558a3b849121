# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# Scripted use reads its keys as the bytes a terminal sends, decoded the same way; a line as
# long as a file fits in the memory of one typed line; a transcript that cannot be written
# is an error.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

menu="$(dirname "${BASH_SOURCE[0]}")/main_menu.screen"
message="Select an option :  Error : Select an option between 1 and 8"

# Cursor up is 0 then 72, both at once: the message is dismissed by the scan code before it
# is ever shown. A byte that is not UTF-8 is one key without a code: the message, until the
# next key.
sc_run $'\e[A\xffz8x'
sc_expect_status 0
sc_expect_screen 1 <"$menu"
sc_expect_screen 2 < <(sed "14s/.*/$message/" "$menu")
sc_expect_screen 3 <"$menu"
sc_screen 4 | grep -qF "Do you want to save address book before exit." ||
  sc_fail "screen 4 should be the exit question"
[ "$(sc_screen_count)" = 4 ] || sc_fail "expected 4 screens, the transcript holds $(sc_screen_count)"

# At a prompt, Home, End, F5, a character outside the code page and a broken byte type
# nothing; the letters around them stay in order.
sc_run $'1A\e[1~n\e[4~\e[15~\xe2\x82\xacn\xc3(\n\n\n\n\n8x'
sc_expect_status 0
sc_screen 3 | grep -qxF "Enter Name : Ann(" || sc_fail "the name should read 'Ann(': $(sc_screen 3 | sed -n 6p)"

# Standard output on a full disk: a message and a failure status.
printf '8x' | (cd "$SC_DIR" && exec "$SC_BINARY") >/dev/full 2>"$SC_ERR"
status=$?
[ "$status" != 0 ] || sc_fail "a transcript that cannot be written should end with a failure status"
grep -q "addressbook: cannot write standard output: No space left on device" "$SC_ERR" ||
  sc_fail "no message about standard output on standard error"

# A 200 MB line: the program keeps no more of it than a typed line holds. The script stays
# open behind the line, so the program's peak memory can be read while it waits for more.
fifo="$SC_STATE/script"
mkfifo "$fifo"
(cd "$SC_DIR" && exec "$SC_BINARY") <"$fifo" >/dev/null 2>"$SC_ERR" &
program=$!
exec 3>"$fifo"
printf '1' >&3
head -c 200000000 /dev/zero | tr '\0' 'a' >&3
printf '\n' >&3
# The writes above return with at most a pipe's worth of the line unread; the program has
# taken the rest once it sleeps, waiting for the next line.
deadline=$((SECONDS + 60))
until [ "$(awk '{ print $3 }' "/proc/$program/stat" 2>/dev/null)" = S ]; do
  [ "$SECONDS" -lt "$deadline" ] || sc_fail "the program did not take the long line in time"
  sleep 0.05
done
peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$program/status")
exec 3>&-
wait "$program"
echo "peak resident memory with a 200 MB line: $peak_kb kB"
[ "$peak_kb" -lt 102400 ] || sc_fail "a 200 MB line took $peak_kb kB of memory"

sc_pass
