#!/usr/bin/env bash
# shellcheck source=tests/e2e/scripted_lib.sh
# The README's sync set-up, taken from README.md itself and followed as written by a new user
# with nothing but vdirsyncer, curl and a Radicale server: its configuration, its first steps
# (the password file, the address book made on the server, vdirsyncer discover answered y)
# and its round. Only the server's port is changed, for the test's server listens on a free
# one of 127.0.0.1. The book's records reach the server, a phone's card reaches the book, and
# the next round changes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/radicale_lib.sh"

README="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/README.md"
VDIRSYNCER=/usr/bin/vdirsyncer
for tool in "$RADICALE" "$VDIRSYNCER" "$RADICALE_PYTHON"; do
  [ -x "$tool" ] || { echo "SKIP: needs $tool"; exit 77; }
done
command -v curl >/dev/null || { echo "SKIP: needs curl"; exit 77; }

trap '[ -z "$RADICALE_PID" ] || { kill "$RADICALE_PID"; wait "$RADICALE_PID"; } 2>/dev/null; rm -rf "$SC_STATE"' EXIT

# The block of README.md marked "sync-setup: $1", its code as a user copies it.
readme_block() {
  awk -v name="<!-- sync-setup: $1 -->" '
    $0 == name { inside = 1; found = 1; next }
    inside && $0 == "<!-- end of sync-setup -->" { inside = 0 }
    inside' "$README" | sed -n 's/^    //p'
}
for block in "vdirsyncer configuration" "first steps" "a round"; do
  [ -n "$(readme_block "$block")" ] || sc_fail "README.md has no block marked sync-setup: $block"
done

if ! radicale_start "$SC_STATE/radicale" "$SC_STATE/radicale.log" info; then
  echo "SKIP: Radicale did not start: $(cat "$SC_STATE/radicale.log")"
  exit 77
fi
on_test_server() { sed "s/localhost:5232/127.0.0.1:$RADICALE_PORT/g"; }

# A new user's home, with the program on the path as an installed one is.
export HOME="$SC_DIR/home"
mkdir -p "$HOME/.config/vdirsyncer" "$SC_STATE/bin"
ln -s "$SC_BINARY" "$SC_STATE/bin/addressbook"
export PATH="$SC_STATE/bin:$PATH"
readme_block "vdirsyncer configuration" | on_test_server >"$HOME/.config/vdirsyncer/config"
printf '%s\r\n' $'Ann Smith\t12 Hill St\t5551234' $'Bob\tDale\t5559876' >"$HOME/book.txt"

cd "$HOME" || sc_fail "no home"
readme_block "first steps" | on_test_server >"$SC_STATE/first-steps.sh"
{ yes 2>/dev/null || true; } | bash -e "$SC_STATE/first-steps.sh" >"$SC_STATE/first-steps.out" 2>&1 ||
  sc_fail "the README's first steps failed: $(cat "$SC_STATE/first-steps.out")"
# What the README says discover says.
grep -q 'No collection null found for storage book_local' "$SC_STATE/first-steps.out" ||
  sc_fail "discover did not warn as the README says: $(cat "$SC_STATE/first-steps.out")"
[ -d "$HOME/.contacts/book" ] || sc_fail "discover did not make the folder"

readme_block "a round" | on_test_server >"$SC_STATE/round.sh"
round() {
  bash "$SC_STATE/round.sh" >"$SC_STATE/round.out" 2>&1 ||
    sc_fail "$1: the README's round failed: $(cat "$SC_STATE/round.out")"
}
on_server() {
  curl -s -u ann:x -X PROPFIND -H 'Depth: 1' -H 'Content-Type: application/xml' \
    "http://127.0.0.1:$RADICALE_PORT/ann/book/" | grep -o '[^/<>]*\.vcf' | sort -u
}
round "the first round"
[ "$(on_server | wc -l)" -eq 2 ] || sc_fail "the first round left $(on_server) on the server"

# A phone adds a contact the book holds exactly, so the round goes on to its last step.
printf '%s\r\n' BEGIN:VCARD VERSION:3.0 UID:phone-1 'FN:Eva Phone' 'ADR:;;Sea Rd;;;;' \
  'TEL;TYPE=CELL:5550101' END:VCARD >"$SC_STATE/phone.vcf"
curl -sf -o /dev/null -u ann:x -X PUT -H 'Content-Type: text/vcard' --data-binary @"$SC_STATE/phone.vcf" \
  "http://127.0.0.1:$RADICALE_PORT/ann/book/phone-1.vcf" || sc_fail "the server refused the card"
round "a phone's card"
[ "$(cat "$HOME/book.txt")" = "$(printf '%s\r\n' $'Ann Smith\t12 Hill St\t5551234' $'Bob\tDale\t5559876' \
  $'Eva Phone\tSea Rd\t5550101')" ] || sc_fail "the book holds $(cat -A "$HOME/book.txt")"
round "the next round"
grep -q '^addressbook: 0 records added, 0 removed, 0 replaced; 0 cards written, 0 removed;' \
  "$SC_STATE/round.out" || sc_fail "the next round still had work: $(cat "$SC_STATE/round.out")"
[ "$(on_server | wc -l)" -eq 3 ] || sc_fail "the server holds $(on_server)"

sc_pass
