# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# Saves of 100 long entries killed at every system call of the save, with SIGKILL and SIGTERM:
# the file always holds its old bytes or the whole new contents, and a new file left by a kill
# stays through the next load and is gone after the next save. Then two programs saving one
# file at once, a save under a file size limit, a read error during a load or an append, and a
# file that grows while it loads.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"
holder="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/hold_locks.py"

command -v strace >/dev/null || { echo "SKIP: no strace"; exit 77; }
strace -o /dev/null true 2>/dev/null || { echo "SKIP: strace may not trace here"; exit 77; }
# Leak checks cannot run under a tracer.
export ASAN_OPTIONS=detect_leaks=0

cd "$SC_DIR" || sc_fail "no folder"
old=$'Old\tFile\t1\r\nLast\tLine\t4'
for ((i = 0; i < 100; i++)); do
  printf 'N%019d\tA%099d\t%d\r\n' "$i" "$i" $((555123456789000 + i))
done >src.txt
printf '%s' "$old" >old.txt
printf '%s\r\n' "$old" | cat - src.txt >appended.txt

# Runs the program on the keys in file $1, under strace with the options that follow.
run_traced() {
  local keys=$1
  shift
  # A subshell, so the killed program is not reported here.
  (timeout 20 strace -o "$SC_STATE/trace" "$@" "$SC_BINARY" <"$keys" >"$SC_OUT" 2>"$SC_ERR" ||
    exit $?) 2>/dev/null
}

strays() { find . -maxdepth 1 -name '.addressbook-save-*' | wc -l; }

runs=0 mixed=0 left=0 olds=0 news=0
for mode in w a; do
  printf '7src.txt\nx8ybook.txt\n%s\n' "$mode" >keys
  new=src.txt
  [ "$mode" = a ] && new=appended.txt
  cp old.txt book.txt
  run_traced keys || sc_fail "mode $mode: the save under strace failed"
  cmp -s book.txt "$new" || sc_fail "mode $mode: an undisturbed save wrote the wrong bytes"
  # Every system call from the signals being held to their release, named by its name and
  # its count so far, as strace counts injections.
  mapfile -t points < <(awk -F'(' '
    /^[a-z_0-9]+\(/ { seen[$1]++ }
    /^rt_sigprocmask\(SIG_BLOCK, ~\[/ { inside = 1 }
    inside && /^[a-z_0-9]+\(/ { print $1 ":" seen[$1] }
    inside && /^rt_sigprocmask\(SIG_SETMASK/ { exit }' "$SC_STATE/trace")
  [ "${#points[@]}" -gt 10 ] || sc_fail "mode $mode: no save found in the trace"
  for point in "${points[@]}"; do
    for signal in KILL TERM; do
      cp old.txt book.txt
      run_traced keys -e inject="${point%%:*}:signal=$signal:when=${point##*:}"
      runs=$((runs + 1))
      if cmp -s book.txt old.txt; then
        olds=$((olds + 1))
      elif cmp -s book.txt "$new"; then
        news=$((news + 1))
      else
        mixed=$((mixed + 1))
        echo "mode $mode, SIG$signal at $point: the file is neither old nor new" >&2
      fi
      if [ "$(strays)" -gt 0 ]; then
        left=$((left + 1))
        [ "$signal" = KILL ] || sc_fail "mode $mode, SIGTERM at $point left a new file behind"
        printf '7book.txt\nx8x' | "$SC_BINARY" >/dev/null 2>&1
        [ "$(strays)" -gt 0 ] || sc_fail "mode $mode, SIGKILL at $point: a load removed a file"
        printf '8yother.txt\nw\n' | "$SC_BINARY" >/dev/null 2>&1
        [ "$(strays)" -eq 0 ] || sc_fail "mode $mode, SIGKILL at $point: a save left the new file"
      fi
    done
  done
done
echo "kill runs: $runs (old file $olds, new file $news), files found mixed: $mixed," \
  "new files left by a kill and removed by the next save: $left"
[ "$mixed" -eq 0 ] || sc_fail "$mixed killed saves left a mixed file"

# --- Two programs appending to one file at once: both sets of records arrive. ---
for ((i = 0; i < 3; i++)); do printf 'P%d\tQ\t%d\r\n' "$i" "$i"; done >first.txt
for ((i = 0; i < 3; i++)); do printf 'R%d\tS\t%d\r\n' "$i" "$i"; done >second.txt
# Holds the book's lock as another save would, for $1 seconds (0: until killed); returns once
# it is held.
hold_book() {
  rm -f held
  python3 "$holder" held "$1" book.txt &
  locker=$!
  for ((i = 0; i < 500; i++)); do [ -e held ] && break; sleep 0.02; done
  grep -q 'book.txt: write lock' held || sc_fail "the book's lock could not be taken"
}

cp old.txt book.txt
# The book's lock is held until both wait for it.
hold_book 0.3
printf '7first.txt\nx8ybook.txt\na\n' | "$SC_BINARY" >first.out 2>&1 &
one=$!
printf '7second.txt\nx8ybook.txt\na\n' | "$SC_BINARY" >second.out 2>&1 &
two=$!
wait "$one" || sc_fail "the first of two saves failed"
wait "$two" || sc_fail "the second of two saves failed"
wait "$locker"
both_ways=("$(printf '%s\r\n' "$old" | cat - first.txt second.txt)"
  "$(printf '%s\r\n' "$old" | cat - second.txt first.txt)")
content=$(cat book.txt)
[ "$content" = "${both_ways[0]}" ] || [ "$content" = "${both_ways[1]}" ] ||
  sc_fail "two saves at once lost records: $(cat -A book.txt)"

# --- A save that finds the lock held too long says so and goes on; nothing is written. ---
cp old.txt book.txt
hold_book 4
printf '7first.txt\nx8ybook.txt\na\nx8x' | "$SC_BINARY" >busy.out 2>&1 ||
  sc_fail "a save that found the lock held did not go back to the menu"
kill "$locker"
wait "$locker" 2>/dev/null
grep -q "Another program is saving there! The database was not saved" busy.out ||
  sc_fail "a save that found the lock held did not say so"
cmp -s book.txt old.txt || sc_fail "a save that found the lock held changed the file"
# A lock whose holder was killed holds nothing.
hold_book 30
kill -KILL "$locker"
wait "$locker" 2>/dev/null
printf '7first.txt\nx8ybook.txt\na\n' | "$SC_BINARY" >/dev/null 2>&1 ||
  sc_fail "a lock of a killed program kept a save out"

# --- A file size limit below the new contents: the old file stays, nothing is left. ---
cp old.txt book.txt
printf '7src.txt\nx8ybook.txt\nw\nx8x' >keys
# SIGXFSZ is ignored, so the write fails with EFBIG, the save says so and the program goes on.
(ulimit -f 8 && "$SC_BINARY" <keys >limit.out 2>&1) ||
  sc_fail "the program did not end through its exit dialog under a size limit"
grep -q "Error writing file! The database was not saved" limit.out ||
  sc_fail "a save over the size limit was not reported"
cmp -s book.txt old.txt || sc_fail "a save over the size limit changed the file"
[ "$(strays)" -eq 0 ] || sc_fail "a save over the size limit left a new file"

# --- A read error during a load: the message, and the table as it was. ---
{
  for ((i = 0; i < 99; i++)); do printf 'N%d\tA\t%d\r\n' "$i" "$i"; done
  head -c 200000 /dev/zero | tr '\0' '\n'
  printf 'Last\tOne\t1\r\n'
} >big.txt
printf '7first.txt\nx7big.txt\nx8ysaved.txt\nw\n' >keys
run_traced keys -e trace=pread64 || sc_fail "the loads under strace failed"
# The read of the big file's second chunk; the program's own start reads with pread64 too.
second=$(grep -n ', 65536) = ' "$SC_STATE/trace" | head -1 | cut -d: -f1)
[ -n "$second" ] || sc_fail "no second chunk read in the trace"
run_traced keys -e trace=pread64 -e inject="pread64:error=EIO:when=$second" ||
  sc_fail "the program failed after a read error"
grep -q "There was an error reading your database file!" "$SC_OUT" ||
  sc_fail "a read error during a load was not reported"
cmp -s saved.txt first.txt || sc_fail "a read error changed the table: $(cat -A saved.txt)"

# --- A read error on the last byte of a file appended to in place: nothing is written. ---
printf '%s' "$old" >book.txt
ln -f book.txt second-name.txt
printf '7first.txt\nx8ybook.txt\na\nx8x' >keys
run_traced keys -e trace=pread64 || sc_fail "the append under strace failed"
last_byte=$(grep -n '^pread64(.*, 1, [0-9]*) *= 1$' "$SC_STATE/trace" | head -1 | cut -d: -f1)
[ -n "$last_byte" ] || sc_fail "no read of the last byte in the trace"
printf '%s' "$old" >book.txt
run_traced keys -e trace=pread64 -e inject="pread64:error=EIO:when=$last_byte" ||
  sc_fail "the program failed after a read error during an append"
grep -q "Error opening file! Can't save database" "$SC_OUT" ||
  sc_fail "a read error during an append was not reported"
cmp -s book.txt old.txt || sc_fail "a read error during an append changed the file: $(cat -A book.txt)"
rm -f second-name.txt

# --- A file system that keeps no locks: the save goes on and leaves no new file behind. ---
cp old.txt book.txt
printf '7src.txt\nx8ybook.txt\nw\n' >keys
run_traced keys -e trace=flock -e inject=flock:error=ENOLCK ||
  sc_fail "the program failed where no lock can be taken"
grep -q 'flock(.*= -1 ENOLCK' "$SC_STATE/trace" || sc_fail "no lock was refused in the trace"
cmp -s book.txt src.txt || sc_fail "a save where no lock can be taken left $(head -c 80 book.txt | cat -A)"
[ "$(strays)" -eq 0 ] || sc_fail "a save where no lock can be taken left $(strays) new files"

# --- A file that keeps growing while it loads is read to its length at opening. ---
cp src.txt growing.txt
(while :; do printf '\n\n\n\n\n\n\n\n' >>growing.txt; done) &
grower=$!
printf '7growing.txt\nx8ysaved.txt\nw\n' | timeout 10 "$SC_BINARY" >/dev/null 2>&1
status=$?
kill "$grower"
wait "$grower" 2>/dev/null
[ "$status" -eq 0 ] || sc_fail "a growing file did not load (status $status)"
cmp -s saved.txt src.txt || sc_fail "a growing file loaded other records"

sc_pass
