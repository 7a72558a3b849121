#!/usr/bin/env bash
# shellcheck source=tests/e2e/scripted_lib.sh
# Syncs at once into one folder of cards: two books in folders of their own (so their saves
# do not take turns), each synced by two processes at a time, round after round, each round
# with a new record in each book. No sync fails or says it cannot write a card, and once they
# settle each book holds every contact once and the folder one card of each. Every other
# round each flush waits a little (strace), so each sync's unfinished cards are in the folder
# while the other book's sync clears the folder of dead ones.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

cd "$SC_DIR" || sc_fail "no folder"
slow=()
if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
  export ASAN_OPTIONS=detect_leaks=0  # leak checks cannot run under a tracer
  slow=(strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=20000)
fi
nothing_to_do='0 records added, 0 removed, 0 replaced; 0 cards written, 0 removed; 0 conflicts; 0 cards outside the book'

mkdir -m 700 cards one two
printf '%s\r\n' $'Ann\tHill\t1' $'Bob\tDale\t2' >one/book.txt
printf '%s\r\n' $'Cid\tOak\t3' $'Dee\tElm\t4' >two/book.txt
names=(Ann Bob Cid Dee)
rounds=12
for ((round = 1; round <= rounds; round++)); do
  printf 'One%d\tFirst\t%d\r\n' "$round" "$round" >>one/book.txt
  printf 'Two%d\tSecond\t%d\r\n' "$round" "$round" >>two/book.txt
  names+=("One$round" "Two$round")
  tracer=()
  [ $((round % 2)) -eq 0 ] && tracer=("${slow[@]}")
  pids=()
  for run in one.1 two.1 one.2 two.2; do
    "${tracer[@]}" "$SC_BINARY" sync "${run%.*}/book.txt" cards >"$run.out" 2>&1 &
    pids+=("$!")
  done
  statuses=
  for ((i = 0; i < ${#pids[@]}; i++)); do
    wait "${pids[i]}"
    statuses+=$?
  done
  [ "$statuses" = 0000 ] || sc_fail "round $round: the syncs ended with statuses $statuses: $(cat ./*.out)"
  ! grep -l 'cannot write the card' ./*.out >/dev/null ||
    sc_fail "round $round: a sync could not write a card: $(cat ./*.out)"
done

# Two more rounds one after another bring each book what the other's last syncs wrote.
for ((i = 0; i < 2; i++)); do
  for book in one/book.txt two/book.txt; do
    "$SC_BINARY" sync "$book" cards >settle.out 2>&1 || sc_fail "a settling sync failed: $(cat settle.out)"
  done
done
expected=$(printf '%s\n' "${names[@]}" | sort)
for book in one/book.txt two/book.txt; do
  [ "$(cut -f1 "$book" | sort)" = "$expected" ] ||
    sc_fail "$book does not hold each contact once: $(cut -f1 "$book" | sort | uniq -c | tr '\n' ' ')"
  [ "$("$SC_BINARY" sync "$book" cards 2>&1)" = "addressbook: $nothing_to_do" ] ||
    sc_fail "a further sync of $book still had work: $("$SC_BINARY" sync "$book" cards 2>&1)"
done
[ "$(cat cards/*.vcf | tr -d '\r' | sed -n 's/^FN://p' | sort)" = "$expected" ] ||
  sc_fail "the folder does not hold one card of each: $(ls cards | wc -l) cards"
[ -z "$(find cards -name '.*')" ] || sc_fail "unfinished cards were left: $(find cards -name '.*')"
sc_pass
