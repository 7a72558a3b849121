#!/usr/bin/env bash
# Sync figures: time and peak resident memory of a sync of 100 contacts, once with nothing
# changed and once with every card changed in the folder, beside cat of the same folder as the
# floor of any reader of it.
#   bench/sync_bench.sh PROGRAM [--quick]
# --quick: one run each, to see that it runs.
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-sync-bench.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder"
runs=50
[ "${2:-}" = --quick ] && runs=1

# Peak memory of one run in KB, from /usr/bin/time -v.
peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

# The mean wall time of the runs in microseconds; before each run, the command in $prepare
# (not timed) sets the folder up.
mean_us() {
  local total=0 start end run
  for ((run = 0; run < runs; run++)); do
    [ -z "${prepare:-}" ] || $prepare
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    total=$((total + end - start))
  done
  echo $((total / runs / 1000))
}

for ((row = 1; row <= 100; row++)); do
  printf 'Person %03d\t%d Hill Street, Springfield\t555%04d\r\n' "$row" "$row" "$row"
done >book.txt
"$binary" sync book.txt cards >/dev/null 2>&1
mkdir synced && cp -a book.txt .book.txt.sync synced/
# The same cards, each with its address edited as a phone would: every record is replaced.
mkdir changed
for card in cards/*.vcf; do sed 's/ Hill Street/ Sea Road/' "$card" >"changed/$(basename "$card")"; done
restore_changed() {
  cp synced/book.txt synced/.book.txt.sync .
  cp changed/*.vcf cards/
}

unchanged_us=$(prepare='' mean_us "$binary" sync book.txt cards)
unchanged_kb=$(peak_kb "$binary" sync book.txt cards)
changed_us=$(prepare=restore_changed mean_us "$binary" sync book.txt cards)
restore_changed
changed_kb=$(peak_kb "$binary" sync book.txt cards)
grep -q 'Sea Road' book.txt || { echo "the changed cards did not reach the book" >&2; exit 1; }
cat_us=$(prepare='' mean_us cat cards/*.vcf)
cat_kb=$(peak_kb cat cards/*.vcf)

echo "sync of 100 contacts (mean of $runs runs, the whole process; peak resident memory):"
echo "  nothing changed          $unchanged_us us, $unchanged_kb KB"
echo "  every card changed       $changed_us us, $changed_kb KB (100 records replaced, book and state written)"
echo "  cat of the folder (floor) $cat_us us, $cat_kb KB ($(cat cards/*.vcf | wc -c) bytes in 100 files)"
