#!/usr/bin/env bash
# shellcheck source=tests/e2e/carddav_lib.sh
# The cases and their helpers are called by name.
# shellcheck disable=SC2317
# The merge with the real engine, Radicale and vdirsyncer: an edit in the book reaches the
# phone's card and changes only its own line, a contact edited on both sides stays one contact,
# a lost state doubles nothing, and a card file's name cannot send the terminal a control.
source "$(dirname "${BASH_SOURCE[0]}")/carddav_lib.sh"

card_with_uid() { dav_card_with "UID:$1"; }

expect_count() {
  local what=$1 count=$2 expected=$3
  [ "$count" -eq "$expected" ] || sc_fail "$DAV_STEP: $count $what, not $expected"
}

expect_status() {
  [ "$DAV_STATUS" -eq "$1" ] || sc_fail "$DAV_STEP: status $DAV_STATUS, not $1: $(cat "$DAV_OUT")"
}

# A card edited on the server as a second client would: sed script $2 on card $1, sent with
# If-Match.
edit_on_server() {
  local name=$1 script=$2 status
  dav_get "$name" | sed "$script" >"$SC_STATE/edited.vcf"
  status=$(dav_put "$name" "$SC_STATE/edited.vcf" "$(dav_etag "$name")")
  [ "$status" = 201 ] || [ "$status" = 204 ] || sc_fail "$DAV_STEP: PUT with If-Match: $status"
}

case_book_edit_reaches_the_phone_card() {
  dav_start
  # As a phone writes it: a Cyrillic name, three numbers, an e-mail, a note folded over two
  # lines, a photo.
  printf '%s\r\n' 'BEGIN:VCARD' 'VERSION:3.0' 'PRODID:-//Apple Inc.//iPhone OS 17.2//EN' \
    'UID:phone-anna' 'N:Петрова;Анна;;;' 'FN:Анна Петрова' \
    'item1.TEL;type=CELL;type=VOICE;type=pref:+7 912 345-67-89' 'item1.X-ABLabel:mobile' \
    'TEL;type=HOME;type=VOICE:+7 495 123-45-67' 'TEL;type=WORK;type=VOICE:+7 495 765-43-21' \
    'EMAIL;type=INTERNET;type=HOME;type=pref:anna@example.ru' \
    'ADR;type=HOME:;;ul. Lenina 5;Moskva;;101000;Russia' \
    'NOTE:Met at the conference in Kazan\, spring 2024. Prefers calls after six in' \
    '  the evening.' "PHOTO;ENCODING=b;TYPE=JPEG:$(seq 1 300 | base64 -w 0)" \
    'END:VCARD' >"$SC_STATE/phone.vcf"
  dav_step "a phone's card comes in"
  [ "$(dav_put phone-anna.vcf "$SC_STATE/phone.vcf")" = 201 ] || sc_fail "the server refused the card"
  dav_round
  local before
  before=$(dav_get phone-anna.vcf | tr -d '\r')
  sed -i 's/ul\. Lenina 5, Moskva, 101000, Russia/Nevsky pr. 10, St Petersburg/' "$BOOK"
  grep -q 'Nevsky' "$BOOK" || sc_fail "no address to edit in $(cat -A "$BOOK")"
  dav_step "its address edited in the book"
  dav_round
  expect_status 0
  grep -q '1 card written, 0 removed' "$DAV_OUT" || sc_fail "$DAV_STEP: $(cat "$DAV_OUT")"
  expect_count "PUTs" "$(dav_server_log_since | grep -cE 'PUT response status .* 20[14]')" 1
  expect_count "cards on the server" "$(dav_names | wc -l)" 1
  local after
  after=$(dav_get phone-anna.vcf | tr -d '\r')
  [ -n "$after" ] || sc_fail "$DAV_STEP: the card left its name on the server: $(dav_names)"
  # Every line but the one address, byte for byte.
  diff <(echo "$before") <(echo "$after") >"$SC_STATE/changed" && sc_fail "$DAV_STEP: the card did not change"
  [ "$(grep -c '^[<>]' "$SC_STATE/changed")" -eq 2 ] &&
    grep -qix '< ADR;type=HOME:;;ul. Lenina 5;Moskva;;101000;Russia' "$SC_STATE/changed" &&
    grep -qix '> ADR;type=HOME:;;Nevsky pr. 10\\, St Petersburg;;;;' "$SC_STATE/changed" ||
    sc_fail "$DAV_STEP: the card changed beyond its address: $(cat "$SC_STATE/changed")"
  dav_expect_quiet_round "its address edited in the book: the next round"
}

case_both_sides_edit_one_contact() {
  dav_start
  printf 'Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\n' >"$BOOK"
  dav_step "a book synced up"
  dav_round
  local ann
  ann=$(dav_names | head -n 1)
  dav_get "$ann" | grep -q 'FN:Ann' || ann=$(dav_names | tail -n 1)
  dav_step "the phone changes Ann's number, the book her address"
  edit_on_server "$ann" 's/^TEL:5551234/TEL:5550000/'
  sed -i 's/^Ann\tHill\t5551234/Ann\tSea Rd\t5551234/' "$BOOK"
  dav_round
  expect_status 0
  [ "$(tr -d '\r' <"$BOOK")" = "$(printf 'Ann\tSea Rd\t5550000\nBob\tDale\t5559876')" ] ||
    sc_fail "$DAV_STEP: the book holds $(cat -A "$BOOK")"
  expect_count "cards on the server" "$(dav_names | wc -l)" 2
  dav_get "$ann" | tr -d '\r' | grep -qx 'TEL:5550000' &&
    dav_get "$ann" | tr -d '\r' | grep -qx 'ADR:;;Sea Rd;;;;' ||
    sc_fail "$DAV_STEP: Ann's card is $(dav_get "$ann")"
  dav_expect_quiet_round "both sides edited Ann: the next round"

  dav_step "both change Ann's number"
  edit_on_server "$ann" 's/^TEL:5550000/TEL:5550001/'
  sed -i 's/^Ann\tSea Rd\t5550000/Ann\tSea Rd\t5550002/' "$BOOK"
  dav_round
  expect_status 1
  grep -qF "\"Ann\": the number changed in the book and in the card since the last sync; the card's 5550001 is kept, the book's was 5550002" \
    "$DAV_OUT" || sc_fail "$DAV_STEP: the conflict is not told: $(cat "$DAV_OUT")"
  grep -q 'deleted' "$DAV_OUT" && sc_fail "$DAV_STEP: a deletion is told: $(cat "$DAV_OUT")"
  expect_count "cards on the server" "$(dav_names | wc -l)" 2
  expect_count "records" "$(wc -l <"$BOOK")" 2
  grep -q $'^Ann\tSea Rd\t5550001\r$' "$BOOK" || sc_fail "$DAV_STEP: the book holds $(cat -A "$BOOK")"
  dav_expect_quiet_round "both changed Ann's number: the next round"
}

case_lost_state_doubles_nothing() {
  dav_start
  printf 'Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\nCid\tOak\t7\r\n' >"$BOOK"
  dav_step "a book synced up"
  dav_round
  local name
  for name in $(dav_names); do
    if dav_get "$name" | grep -q 'FN:Ann'; then edit_on_server "$name" 's/^TEL:5551234/TEL:5550000/'; fi
  done
  sed -i 's/^Bob\tDale/Bob\t12 Sea Rd/' "$BOOK"
  rm "$(dirname "$BOOK")/.$(basename "$BOOK").sync"
  dav_step "edits on both sides, then the state lost"
  dav_round
  expect_count "cards on the server" "$(dav_names | wc -l)" 3
  expect_count "records" "$(wc -l <"$BOOK")" 3
  grep -q $'^Ann\tHill\t5550000\r$' "$BOOK" || sc_fail "$DAV_STEP: the book holds $(cat -A "$BOOK")"
  dav_expect_quiet_round "the state lost: the next round"
}

case_card_file_names_are_shown_safely() {
  mkdir -p "$DAV_FOLDER"
  printf 'Ann\tHill\t1\r\n' >"$BOOK"
  printf 'not a card\r\n' >"$DAV_FOLDER/$(printf 'x\naddressbook: forged\033[2J').vcf"
  # No server: the folder is the user's own.
  DAV_STEP="a hostile file name"
  dav_sync
  expect_status 1
  LC_ALL=C grep -q $'\033' "$DAV_OUT" && sc_fail "$DAV_STEP: an escape reached the output"
  grep -q '^addressbook: forged' "$DAV_OUT" && sc_fail "$DAV_STEP: a line was forged: $(cat "$DAV_OUT")"
  grep -qF 'x\x0aaddressbook: forged\x1b[2J.vcf: line 1: not a vCard' "$DAV_OUT" ||
    sc_fail "$DAV_STEP: $(cat -A "$DAV_OUT")"
}

dav_run_cases "${2:-}"
