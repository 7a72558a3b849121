#!/usr/bin/env bash
# shellcheck source=tests/e2e/scripted_lib.sh
# A sync killed at every system call of its writing, with SIGKILL and SIGTERM, then a clean
# sync: the book and the folder end as an undisturbed sync leaves them, no card or record
# twice, none lost, every removed card and record and every card as it was before a patch
# kept, nothing half written left behind, and a further
# sync has nothing to do. A SIGTERM waits until the sync has said what it did. Then two syncs
# of one book at once take turns.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

command -v strace >/dev/null || { echo "SKIP: no strace"; exit 77; }
strace -o /dev/null true 2>/dev/null || { echo "SKIP: strace may not trace here"; exit 77; }
# Leak checks cannot run under a tracer.
export ASAN_OPTIONS=detect_leaks=0

cd "$SC_DIR" || sc_fail "no folder"
nothing_to_do='0 records added, 0 removed, 0 replaced; 0 cards written, 0 removed; 0 conflicts; 0 cards outside the book'

sync_in() { (cd "$1" && "$SC_BINARY" sync book.txt cards); }

# A synced book, then a change of every kind on both sides: in the book a record deleted (its
# card goes) and one added (a card is written); in the folder a card deleted (its record goes),
# one edited (its record is replaced) and two added, one from a phone (records are appended).
# Two identical records, one of whose cards the phone deletes (one record goes, the other
# stays); a record deleted in the book whose card was edited (a conflict: the card wins); a
# contact edited on both sides, its address in the book and its number on the card.
mkdir base
printf '%s\r\n' $'Ann\tHill\t1' $'Bob\tDale\t2' $'Cid\tOak\t3' $'Dee\tElm\t4' $'Hal\tMoor\t8' \
  $'Hal\tMoor\t8' $'Ivy\tFen\t9' $'Jo\tRye\t10' >base/book.txt
sync_in base >/dev/null 2>&1 || sc_fail "the first sync failed"
card_of() { grep -l "^FN:$1"$'\r' base/cards/*.vcf; }
rm "$(card_of Cid)"
sed -i 's/^ADR:;;Elm;;;;/ADR:;;12 Sea Rd;;;;/' "$(card_of Dee)"
rm "$(card_of Hal | head -n 1)"
sed -i 's/^TEL:9/TEL:99/' "$(card_of Ivy)"
sed -i 's/^TEL:10/TEL:1010/' "$(card_of Jo)"
printf '%s\r\n' $'Bob\tDale\t2' $'Cid\tOak\t3' $'Dee\tElm\t4' $'Hal\tMoor\t8' $'Hal\tMoor\t8' \
  $'Jo\tRye Lane\t10' $'Eve\tBay\t5' >base/book.txt
printf '%s\r\n' BEGIN:VCARD VERSION:3.0 UID:phone-1 'FN:Fay Phone' 'TEL;TYPE=CELL:+49 170 1' \
  'TEL;TYPE=HOME:0221 1' EMAIL:fay@example.org END:VCARD >base/cards/phone-1.vcf
printf '%s\r\n' BEGIN:VCARD VERSION:4.0 UID:gus 'FN:Gus' 'ADR:;;Pier 9;;;;' TEL:7 END:VCARD \
  >base/cards/gus.vcf

# The folder's cards with their UIDs and names left out (new cards get random ones), sorted.
cards_of() { for card in "$1"/cards/*.vcf; do grep -v '^UID:' "$card" | tr '\r\n' '|~'; echo; done | sort; }
# What the sync kept beside the book, each once (a kill may leave a second copy): the cards it
# removed, the cards as they were before it patched them, the records it removed.
removed_of() {
  [ -d "$1/.book.txt.removed" ] || return 0
  for card in "$1"/.book.txt.removed/*; do tr '\r\n' '|~' <"$card"; echo; done | sort -u
}
records_named() { grep -c "^$2"$'\t' "$1/book.txt"; }

cp -a base undisturbed
sync_in undisturbed >undisturbed.out 2>&1
[ $? -le 1 ] || sc_fail "the undisturbed sync failed: $(cat undisturbed.out)"
expected_cards=$(cards_of undisturbed)
expected_book=$(cat undisturbed/book.txt)
expected_removed=$(removed_of undisturbed)
# Whatever the merge makes of the contact edited on both sides, nothing is lost or doubled.
for name in Bob Dee Eve Gus 'Fay Phone' Hal Ivy; do
  [ "$(records_named undisturbed "$name")" -eq 1 ] ||
    sc_fail "the undisturbed sync left $(records_named undisturbed "$name") records of $name: $(cat -A undisturbed/book.txt)"
done
for name in Ann Cid; do
  [ "$(records_named undisturbed "$name")" -eq 0 ] || sc_fail "the undisturbed sync kept $name"
done
[ "$(records_named undisturbed Jo)" -ge 1 ] || sc_fail "the undisturbed sync lost Jo"
grep -q $'^Dee\t12 Sea Rd\t4\r$' undisturbed/book.txt || sc_fail "Dee's edit did not come in"
kept=undisturbed/.book.txt.removed
grep -qx $'Cid\tOak\t3\r' "$kept"/*-book.txt && grep -qx $'Hal\tMoor\t8\r' "$kept"/*-book.txt ||
  sc_fail "the records the undisturbed sync removed are not kept: $(cat -A "$kept"/*)"
grep -qx $'FN:Ann\r' "$kept"/*.vcf || sc_fail "Ann's removed card is not kept: $(ls "$kept")"
grep -qx $'ADR:;;Rye;;;;\r' "$kept"/*.vcf || sc_fail "Jo's card is not kept as it was before its patch"
[ "$(wc -l <<<"$expected_cards")" -eq "$(wc -l <undisturbed/book.txt)" ] ||
  sc_fail "the undisturbed sync left $expected_cards for $(cat undisturbed/book.txt)"

# Every system call from the signals being held to their release, named by its name and its
# count so far, as strace counts injections.
cp -a base traced
(cd traced && strace -o ../trace "$SC_BINARY" sync book.txt cards >/dev/null 2>&1)
mapfile -t points < <(awk -F'(' '
  /^[a-z_0-9]+\(/ { seen[$1]++ }
  /^rt_sigprocmask\(SIG_BLOCK, ~\[/ && !inside { inside = 1 }
  inside && /^[a-z_0-9]+\(/ { lines[++count] = $1 ":" seen[$1] }
  inside && /^rt_sigprocmask\(SIG_SETMASK/ { last = count }
  END { for (i = 1; i <= last; i++) print lines[i] }' trace)
[ "${#points[@]}" -gt 20 ] || sc_fail "no writing found in the trace"

runs=0 wrong=0 terms=0 told=0
for point in "${points[@]}"; do
  for signal in KILL TERM; do
    rm -rf run && cp -a base run
    (cd run && timeout 20 strace -o /dev/null -e inject="${point%%:*}:signal=$signal:when=${point##*:}" \
      "$SC_BINARY" sync book.txt cards >../killed.out 2>&1) 2>/dev/null
    runs=$((runs + 1))
    problem=
    if [ "$signal" = TERM ]; then
      terms=$((terms + 1))
      if grep -q 'records\? added' killed.out; then
        told=$((told + 1))
      else
        problem="the killed sync said nothing of what it did: $(cat killed.out)"
      fi
    fi
    # The clean sync carries on; the one after it has nothing to do.
    sync_in run >run.out 2>&1
    status=$?
    if [ -n "$problem" ]; then
      :
    elif [ "$status" -gt 1 ]; then
      problem="the clean sync failed: $(cat run.out)"
    elif [ "$(cat run/book.txt)" != "$expected_book" ]; then
      problem="the book holds $(cat -A run/book.txt)"
    elif [ "$(cards_of run)" != "$expected_cards" ]; then
      problem="the folder holds $(cards_of run)"
    elif [ "$(removed_of run)" != "$expected_removed" ]; then
      problem="the removed cards kept are $(removed_of run)"
    elif [ -n "$(find run -name '.addressbook-*' -o -name '*.sync-book')" ]; then
      problem="left behind: $(find run -name '.addressbook-*' -o -name '*.sync-book')"
    elif [ "$(sync_in run 2>&1)" != "addressbook: $nothing_to_do" ]; then
      problem="a further sync still had work: $(sync_in run 2>&1)"
    fi
    if [ -n "$problem" ]; then
      wrong=$((wrong + 1))
      echo "SIG$signal at $point: $problem" >&2
    fi
  done
done
echo "kill runs: $runs at ${#points[@]} system calls of the writing ($(printf '%s\n' "${points[@]}" |
  cut -d: -f1 | sort | uniq -c | awk '{ printf "%s%s %d", (NR > 1 ? ", " : ""), $2, $1 }')), each" \
  "followed by a clean sync; runs that did not end as the undisturbed sync: $wrong;" \
  "SIGTERM runs that said what they did: $told of $terms"
[ "$wrong" -eq 0 ] || sc_fail "$wrong killed syncs did not converge or said nothing"

# --- Two syncs of one book at once take turns: each flush waits, so they would overlap, but
# all of them together stay well within the two seconds a sync waits for its turn. ---
for ((round = 0; round < 3; round++)); do
  rm -rf twice && cp -a base twice
  pids=()
  for one in 1 2; do
    (cd twice && exec strace -o /dev/null -e inject=fsync:delay_enter=50000 \
      "$SC_BINARY" sync book.txt cards >"../twice.$one" 2>&1) &
    pids+=($!)
  done
  for one in 0 1; do
    wait "${pids[one]}"
    [ $? -le 1 ] || sc_fail "one of two syncs at once failed: $(cat twice.1 twice.2)"
  done
  [ "$(cat twice/book.txt)" = "$expected_book" ] ||
    sc_fail "two syncs at once left the book $(cat -A twice/book.txt)"
  [ "$(cards_of twice)" = "$expected_cards" ] || sc_fail "two syncs at once left $(cards_of twice)"
  [ "$(sync_in twice 2>&1)" = "addressbook: $nothing_to_do" ] ||
    sc_fail "after two syncs at once: $(sync_in twice 2>&1)"
done

sc_pass
