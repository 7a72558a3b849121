#!/usr/bin/env bash
# The README's pictures are what the program draws now: both are drawn afresh from the running
# program and must equal doc/screens/ byte for byte (make screens draws them anew).
set -uo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for tool in tmux python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 77; }
done
out=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-screens.XXXXXX")
trap 'rm -rf "$out"' EXIT

bash "$source_dir/tools/readme_screens.sh" "$1" "$out/drawn" >"$out/log" 2>&1 ||
  { cat "$out/log"; echo "FAIL: the pictures could not be drawn"; exit 1; }
status=0
for picture in menu list; do
  diff -u "$source_dir/doc/screens/$picture.svg" "$out/drawn/$picture.svg" || status=1
done
[ "$status" = 0 ] ||
  { echo "FAIL: doc/screens/ is not what the program draws now; run make screens"; exit 1; }
echo "PASS: readme_screens_test.sh"
