#!/usr/bin/env bash
# Sync figures: time and peak resident memory of a sync of 100 contacts, once with nothing
# changed and once with every card changed in the folder, beside cat of the same folder as the
# floor of any reader of it, and beside the program's start-up alone (--version) with cat's
# (cat of nothing), which tells the fixed cost of starting from the sync's own work. All run in
# turn, in the same rounds. Where valgrind is installed, the instructions of each follow: they
# do not vary with the load of the machine.
#   bench/sync_bench.sh PROGRAM [--quick]
# --quick: one run each, to see that it runs.
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bench=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-sync-bench.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder"
runs=100
[ "${2:-}" = --quick ] && runs=1

# Peak memory of one run in KB, from /usr/bin/time -v.
peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

for ((row = 1; row <= 100; row++)); do
  printf 'Person %03d\t%d Hill Street, Springfield\t555%04d\r\n' "$row" "$row" "$row"
done >book.txt
"$binary" sync book.txt cards >/dev/null 2>&1
mkdir synced && cp -a book.txt .book.txt.sync synced/
# The same cards, each with its address edited as a phone would: every record is replaced.
mkdir changed
for card in cards/*.vcf; do sed 's/ Hill Street/ Sea Road/' "$card" >"changed/$(basename "$card")"; done
restore_changed='cp synced/book.txt synced/.book.txt.sync . && cp changed/*.vcf cards/'

unchanged_kb=$(peak_kb "$binary" sync book.txt cards)
eval "$restore_changed"
changed_kb=$(peak_kb "$binary" sync book.txt cards)
grep -q 'Sea Road' book.txt || { echo "the changed cards did not reach the book" >&2; exit 1; }
cat_kb=$(peak_kb cat cards/*.vcf)

echo "sync of 100 contacts, the whole process, beside cat of the folder (the floor of any reader"
echo "of it) and beside the start-up alone (--version, and cat of nothing):"
python3 "$bench/process_times.py" --runs "$runs" --prepare "changed=$restore_changed" \
  --ratio unchanged:cat --ratio version:start --start unchanged=version --start cat=start \
  unchanged "$binary sync book.txt cards" \
  changed "$binary sync book.txt cards" \
  cat "cat $(echo cards/*.vcf)" \
  version "$binary --version" \
  start "cat /dev/null"
echo "  (changed: 100 records replaced, book and state written)"
echo "peak resident memory: nothing changed $unchanged_kb KB, every card changed $changed_kb KB," \
  "cat $cat_kb KB ($(cat cards/*.vcf | wc -c) bytes in 100 files)"

# Instructions, from callgrind: the same for the same binary and input, whatever else runs.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
if [ "$runs" -gt 1 ] && command -v valgrind >/dev/null; then
  echo "instructions (callgrind): sync, nothing changed $(instructions "$binary" sync book.txt cards);" \
    "--version $(instructions "$binary" --version); cat of the folder" \
    "$(instructions cat cards/*.vcf); cat of nothing $(instructions cat /dev/null)"
fi
