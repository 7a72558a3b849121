# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The cases and their helpers are called by name.
# shellcheck disable=SC2317
# A book replaced by a link to a terminal whose output is stopped (a pty held with TCOOFF):
# the save gives up with words and the typed entries stay to be saved elsewhere; while it
# waits on the terminal no signal is held, so SIGTERM ends the program at once; a load and a
# sync do not read it. Each case is a test of its own
# (`bash save_stopped_terminal_test.sh PROGRAM [CASE]`).
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

command -v python3 >/dev/null || { echo "SKIP: no python3 to hold a terminal"; exit 77; }
# Where the program waits is read from /proc/PID/wchan, which some kernels leave at 0.
sleep 30 &
sleeper=$!
for ((i = 0; i < 500; i++)); do
  waits=$(cat "/proc/$sleeper/wchan" 2>/dev/null)
  [ -n "$waits" ] && [ "$waits" != 0 ] && break
  sleep 0.02
done
kill "$sleeper"
wait "$sleeper" 2>/dev/null
[ -n "$waits" ] && [ "$waits" != 0 ] ||
  { echo "SKIP: /proc/PID/wchan does not say where a process waits"; exit 77; }
cd "$SC_DIR" || sc_fail "no folder"

# A pseudo-terminal whose output is stopped, held open until killed; its name goes to $1.
cat >"$SC_STATE/stopped_terminal.py" <<'PYTHON'
import os, pty, signal, sys, termios
master, follower = pty.openpty()
termios.tcflow(follower, termios.TCOOFF)
with open(sys.argv[1] + ".tmp", "w") as named:
    named.write(os.ttyname(follower) + "\n")
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
signal.pause()
PYTHON
python3 "$SC_STATE/stopped_terminal.py" "$SC_STATE/terminal" &
holder=$!
program=
trap 'kill "$holder" $program 2>/dev/null; rm -rf "$SC_STATE"' EXIT
for ((i = 0; i < 500; i++)); do
  [ -s "$SC_STATE/terminal" ] && break
  sleep 0.02
done
[ -s "$SC_STATE/terminal" ] || sc_fail "no stopped terminal could be made"
ln -s "$(cat "$SC_STATE/terminal")" book.txt
entry=$'1Ann\nHill\n5551234\n\n\n'
record=$'Ann\tHill\t5551234\r\n'
printf 'BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:5551234\r\nEND:VCARD\r\n' >card.vcf

# Key 8 onto the terminal with "w" and with "a": the save fails and says so, the program goes
# back to the menu, and the entry typed before is then saved to a file.
case_entries_kept() {
  local answer
  for answer in w a; do
    rm -f saved.txt
    printf '%s8ybook.txt\n%s\nx8ysaved.txt\nw\n' "$entry" "$answer" >keys
    timeout 60 "$SC_BINARY" <keys >"$SC_OUT" 2>"$SC_ERR"
    SC_STATUS=$?
    sc_expect_status 0
    grep -q "Error writing file! The database was not saved" "$SC_OUT" ||
      sc_fail "$answer: the failed save onto the terminal was not told"
    printf '%s' "$record" | cmp -s - saved.txt ||
      sc_fail "$answer: the typed entry was lost: $(cat -A saved.txt 2>&1)"
  done
}

# Key 7 and a sync read no terminal: each refuses it as no database file, without waiting.
case_not_read() {
  printf '%s' "$record" >small.txt
  printf '7small.txt\nx7book.txt\nx8ysaved.txt\nw\n' >keys
  timeout 60 "$SC_BINARY" <keys >"$SC_OUT" 2>"$SC_ERR"
  SC_STATUS=$?
  sc_expect_status 0
  grep -q "There was an error reading your database file!" "$SC_OUT" ||
    sc_fail "a load of the terminal was not refused"
  cmp -s small.txt saved.txt || sc_fail "the table loaded before changed: $(cat -A saved.txt 2>&1)"
  mkdir -m 700 cards
  timeout 60 "$SC_BINARY" sync book.txt cards >"$SC_OUT" 2>"$SC_ERR"
  SC_STATUS=$?
  sc_expect_status 2
  grep -q "book.txt: is not a database file; nothing was written" "$SC_ERR" ||
    sc_fail "the sync did not say why: $(cat "$SC_ERR")"
  [ -z "$(ls -A cards)" ] || sc_fail "the sync of the terminal wrote cards"
}

# Whether process $1 still runs: one that has ended stays a zombie until it is waited for.
running() { [ -r "/proc/$1/stat" ] && ! awk '{ exit $3 != "Z" }' "/proc/$1/stat" 2>/dev/null; }

# Until the program $1 waits in poll (on the terminal), or it has ended: reading its keys it
# waits in read.
waits_on_terminal() {
  local i
  for ((i = 0; i < 1000; i++)); do
    grep -q poll "/proc/$1/wchan" 2>/dev/null && return 0
    running "$1" || return 1
    sleep 0.02
  done
  return 1
}

# While it waits on the terminal, SIGTERM is not held, and it ends the program: key 8 with
# either answer, and an import that puts its contacts behind the book's records.
case_sigterm_ends_the_wait() {
  local way
  for way in w a import; do
    if [ "$way" = import ]; then
      "$SC_BINARY" import card.vcf --output book.txt --append </dev/null >"$SC_OUT" 2>"$SC_ERR" &
    else
      printf '%s8ybook.txt\n%s\n' "$entry" "$way" >keys
      "$SC_BINARY" <keys >"$SC_OUT" 2>"$SC_ERR" &
    fi
    program=$!
    waits_on_terminal "$program" || sc_fail "$way: the program never waited on the terminal"
    local blocked
    blocked=$(awk '$1 == "SigBlk:" { print $2 }' "/proc/$program/status")
    # SIGTERM is signal 15: bit 14 of the mask.
    (((0x$blocked >> 14) & 1)) && sc_fail "$way: SIGTERM is held while the save waits ($blocked)"
    kill -TERM "$program"
    local i
    for ((i = 0; i < 1000; i++)); do
      running "$program" || break
      sleep 0.02
    done
    running "$program" && sc_fail "$way: SIGTERM did not end the program"
    wait "$program"
    program=
  done
}

sc_run_cases "${2:-}"
