#!/usr/bin/env bash
# Builds of the program side by side, in the same rounds: a save of 100 entries with w and
# with a, and a sync of 100 contacts with nothing changed and with every card changed, each
# whole process, each build beside the first. Then the instructions of each (callgrind), which
# do not vary with the load.
#   bench/before_after.sh [--quick] LABEL=PROGRAM LABEL=PROGRAM...
# Build the old one outside the tree, for example:
#   git worktree add /tmp/old COMMIT && cmake -S /tmp/old -B /tmp/old-build -G Ninja \
#     -DCMAKE_BUILD_TYPE=Release -DADDRESSBOOK_TESTS=OFF && cmake --build /tmp/old-build \
#     --target addressbook   # and git worktree remove /tmp/old after
# --quick: one run each, to see that it runs.
set -euo pipefail
bench=$(cd "$(dirname "$0")" && pwd)
runs=100
if [ "${1:-}" = --quick ]; then
  runs=1
  shift
fi
labels=()
declare -A program
for given in "$@"; do
  label=${given%%=*}
  path=${given#*=}
  labels+=("$label")
  program[$label]=$(cd "$(dirname "$path")" && pwd)/$(basename "$path")
done
folder=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-before-after.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cd "$folder"

for ((row = 1; row <= 100; row++)); do
  printf 'Person %03d\t%d Hill Street, Springfield\t555%04d\r\n' "$row" "$row" "$row"
done >book.txt
# Scripted use: load the book with 7, leave with 8 y and save it with w over a copy, or with a
# onto an empty file.
printf '7book.txt\nx8yout.txt\nw\n' >keys-w
printf '7book.txt\nx8yappended.txt\na\n' >keys-a

# Each build syncs its own folder: the state of one is not the other's to read.
options=()
cases=()
ratios=()
for build in "${labels[@]}"; do
  binary=${program[$build]}
  mkdir -p "$build/synced" "$build/changed"
  cp book.txt "$build/"
  (cd "$build" && "$binary" sync book.txt cards >/dev/null 2>&1)
  cp -a "$build/book.txt" "$build/.book.txt.sync" "$build/synced/"
  for card in "$build"/cards/*.vcf; do
    sed 's/ Hill Street/ Sea Road/' "$card" >"$build/changed/$(basename "$card")"
  done
  cp book.txt "$build/out.txt"
  restore="cd $build && cp synced/book.txt synced/.book.txt.sync . && cp changed/*.vcf cards/"
  options+=(--input "$build-save-w=keys-w" --input "$build-save-a=keys-a"
    --prepare "$build-save-a=: >appended.txt" --prepare "$build-sync-changed=$restore")
  cases+=("$build-save-w" "$binary" "$build-save-a" "$binary"
    "$build-sync-unchanged" "$binary sync $build/book.txt $build/cards"
    "$build-sync-changed" "$binary sync $build/book.txt $build/cards")
  echo "$build: $binary"
  [ "$build" = "${labels[0]}" ] && continue
  for figure in save-w save-a sync-unchanged sync-changed; do
    ratios+=(--ratio "$build-$figure:${labels[0]}-$figure")
  done
done

python3 "$bench/process_times.py" --runs "$runs" "${ratios[@]}" "${options[@]}" "${cases[@]}"
if ! [ -s out.txt ] || ! [ -s appended.txt ]; then
  echo "a save wrote nothing" >&2
  exit 1
fi

# Instructions, from callgrind: the same for the same binary and input, whatever else runs.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
if [ "$runs" -gt 1 ] && command -v valgrind >/dev/null; then
  echo "instructions (callgrind):"
  for build in "${labels[@]}"; do
    binary=${program[$build]}
    : >appended.txt
    echo "  $build: save w $(instructions "$binary" <keys-w), save a" \
      "$(instructions "$binary" <keys-a), sync unchanged" \
      "$(instructions "$binary" sync "$build/book.txt" "$build/cards")"
  done
fi
