#!/usr/bin/env bash
# shellcheck source=tests/e2e/carddav_lib.sh
# The cases and their helpers are called by name.
# shellcheck disable=SC2317
# The sync with the real engine: a CardDAV server (Radicale, and Xandikos for the cases named
# so) and vdirsyncer started here, and the rounds a user runs, vdirsyncer sync, addressbook sync, vdirsyncer sync. Each change on
# either side reaches the other, cards made elsewhere keep what the book has no place for, a
# full book deletes nothing, and a round with nothing to do writes nothing anywhere.
source "$(dirname "${BASH_SOURCE[0]}")/carddav_lib.sh"

card_named() { dav_card_with "FN:$1"; }

expect_book() {
  local expected
  expected=$(printf '%s\r\n' "$@")
  [ "$(cat "$BOOK")" = "$expected" ] || sc_fail "$DAV_STEP: the book holds
$(cat -A "$BOOK")
instead of
$(printf '%s\n' "$expected" | cat -A)"
}

expect_cards_on_server() {
  local count
  count=$(dav_names | wc -l)
  [ "$count" -eq "$1" ] || sc_fail "$DAV_STEP: $count cards on the server, not $1: $(dav_names)"
}

expect_logged() {
  local what=$1 pattern=$2 count=$3 found
  case $what in
    server) found=$(dav_requests_since | grep -cE "$pattern") ;;
    vdirsyncer) found=$(sed -n "/^=== $DAV_STEP\$/,\$p" "$DAV_LOGS/vdirsyncer.log" |
      grep -cE "$pattern") ;;
  esac
  [ "$found" -eq "$count" ] || sc_fail "$DAV_STEP: $what logged '$pattern' $found times, not $count"
}

sync_up() {
  printf '%s\r\n' "$@" >"$BOOK"
  dav_step "a book synced up"
  dav_round
  [ "$DAV_STATUS" -eq 0 ] || sc_fail "$DAV_STEP: status $DAV_STATUS: $(cat "$DAV_OUT")"
  expect_cards_on_server $#
}

case_sync_up() {
  dav_start
  # Two identical records: each gets a card and a UID of its own, so the server takes both.
  sync_up $'Ann Smith\t12 Hill St, Springfield\t5551234' $'Bob\tDale\t-5' $'Bob\tDale\t-5'
  expect_logged server '^PUT 201$' 3
  expect_logged vdirsyncer 'Copying \(uploading\) item .* to book_remote' 3
  [ -n "$(card_named 'Ann Smith')" ] || sc_fail "no card of Ann Smith on the server"
  local uids
  uids=$(for name in $(dav_names); do dav_get "$name" | tr -d '\r' | grep '^UID:'; done | sort -u |
    wc -l)
  [ "$uids" -eq 3 ] || sc_fail "the cards have $uids UIDs, not 3"
  grep -q '; 3 cards written, 0 removed;' "$DAV_OUT" ||
    sc_fail "the summary does not count 3 cards written: $(cat "$DAV_OUT")"
  expect_book $'Ann Smith\t12 Hill St, Springfield\t5551234' $'Bob\tDale\t-5' $'Bob\tDale\t-5'
  dav_expect_quiet_round "a book synced up: the next round"
}

case_card_edited_on_the_server() {
  dav_start
  sync_up $'Ann\tHill\t5551234' $'Bob\tDale\t5559876' $'Cid\tOak\t7'
  dav_step "a card edited on the server"
  local name etag
  name=$(card_named Bob)
  etag=$(dav_etag "$name")
  dav_get "$name" | sed 's/^ADR:;;Dale;;;;/ADR:;;12 Sea Rd;;;;/' >"$SC_STATE/edited.vcf"
  grep -q 'Sea Rd' "$SC_STATE/edited.vcf" || sc_fail "no address to edit in $(dav_get "$name")"
  # The server keeps the edit only against the card as it was read.
  [ "$(dav_put "$name" "$SC_STATE/edited.vcf" '"stale"')" = 412 ] ||
    sc_fail "the server took an edit of a card that had changed"
  local status
  status=$(dav_put "$name" "$SC_STATE/edited.vcf" "$etag")
  [ "$status" = 201 ] || [ "$status" = 204 ] || sc_fail "PUT with If-Match: $status"
  dav_round
  expect_logged vdirsyncer 'Copying \(updating\) item .* to book_local' 1
  expect_book $'Ann\tHill\t5551234' $'Bob\t12 Sea Rd\t5559876' $'Cid\tOak\t7'
  grep -q '0 records added, 0 removed, 1 replaced' "$DAV_OUT" ||
    sc_fail "the summary does not count the replacement: $(cat "$DAV_OUT")"
  dav_expect_quiet_round "a card edited on the server: the next round"
}

case_card_deleted_on_the_server() {
  dav_start
  sync_up $'Ann\tHill\t5551234' $'Bob\tDale\t5559876' $'Cid\tOak\t7'
  dav_step "a card deleted on the server"
  local name
  name=$(card_named Ann)
  [ "$(dav_delete "$name" "$(dav_etag "$name")")" = 200 ] ||
    [ "$(dav_names | grep -c "$name")" -eq 0 ] || sc_fail "the server kept the card it deleted"
  dav_round
  expect_logged vdirsyncer 'Deleting item .* from book_local' 1
  expect_book $'Bob\tDale\t5559876' $'Cid\tOak\t7'
  [ "$(find "$DAV_FOLDER" -name '*.vcf' | wc -l)" -eq 2 ] || sc_fail "the folder kept the card"
  # The record is kept in the book's own format, to be put back.
  local removed="$SC_DIR/.book.txt.removed" kept
  grep -q "; what was removed or changed is kept in $removed\$" "$DAV_OUT" ||
    sc_fail "$DAV_STEP: the summary does not say where the record is kept: $(cat "$DAV_OUT")"
  kept=$(find "$removed" -name '*-book.txt')
  [ -n "$kept" ] && [ "$(cat "$kept")" = $'Ann\tHill\t5551234\r' ] ||
    sc_fail "$DAV_STEP: the removed record is not kept: $(ls -la "$removed")"
  dav_expect_quiet_round "a card deleted on the server: the next round"

  dav_step "the removed record brought back"
  cat "$kept" >>"$BOOK"
  dav_round
  [ "$DAV_STATUS" -eq 0 ] || sc_fail "$DAV_STEP: status $DAV_STATUS: $(cat "$DAV_OUT")"
  expect_book $'Bob\tDale\t5559876' $'Cid\tOak\t7' $'Ann\tHill\t5551234'
  [ -n "$(card_named Ann)" ] || sc_fail "$DAV_STEP: Ann's card is not on the server again"
  dav_expect_quiet_round "the removed record brought back: the next round"
}

# A second client leaves a card with nothing the book can store: said at every round, but
# asking for the user only the first time, so the round's chain goes on.
case_card_spoilt_on_the_server() {
  dav_start
  sync_up $'Ann\tHill\t5551234' $'Bob\tDale\t5559876'
  dav_step "a card spoilt on the server"
  local name status
  name=$(card_named Bob)
  # A server wants an FN, but an empty one will do.
  dav_get "$name" | tr -d '\r' | grep -vE '^(N|ADR|TEL)[:;]' |
    sed 's/^FN:.*/FN:/; s/^END:VCARD$/EMAIL:bob@example.org\nEND:VCARD/; s/$/\r/' \
    >"$SC_STATE/spoilt.vcf"
  status=$(dav_put "$name" "$SC_STATE/spoilt.vcf" "$(dav_etag "$name")")
  [ "$status" = 201 ] || [ "$status" = 204 ] || sc_fail "$DAV_STEP: PUT with If-Match: $status"
  dav_round
  [ "$DAV_STATUS" -eq 1 ] || sc_fail "$DAV_STEP: status $DAV_STATUS: $(cat "$DAV_OUT")"
  grep -q 'no name, no address and no phone; its record stays as it was' "$DAV_OUT" ||
    sc_fail "$DAV_STEP: $(cat "$DAV_OUT")"
  expect_book $'Ann\tHill\t5551234' $'Bob\tDale\t5559876'
  dav_expect_quiet_round "a card spoilt on the server: the next round"
  grep -q 'no name, no address and no phone; its record stays as it was' "$DAV_OUT" &&
    grep -q '; 0 cards outside the book; 1 card unreadable$' "$DAV_OUT" ||
    sc_fail "$DAV_STEP: the card is no longer said and counted: $(cat "$DAV_OUT")"

  dav_step "the card mended on the server"
  sed 's/^FN:\r$/FN:Bob\r/; s/^END:VCARD\r$/TEL:5550000\r\nEND:VCARD\r/' \
    "$SC_STATE/spoilt.vcf" >"$SC_STATE/mended.vcf"
  status=$(dav_put "$name" "$SC_STATE/mended.vcf" "$(dav_etag "$name")")
  [ "$status" = 201 ] || [ "$status" = 204 ] || sc_fail "$DAV_STEP: PUT with If-Match: $status"
  dav_round
  [ "$DAV_STATUS" -le 1 ] || sc_fail "$DAV_STEP: status $DAV_STATUS: $(cat "$DAV_OUT")"
  grep -q '^Bob'$'\t''.*'$'\t''5550000'$'\r''$' "$BOOK" || sc_fail "$DAV_STEP: $(cat -A "$BOOK")"
  dav_expect_quiet_round "the card mended on the server: the next round"
}

case_record_added_and_deleted_in_the_book() {
  dav_start
  sync_up $'Ann\tHill\t5551234' $'Bob\tDale\t5559876'
  # The bytes a save of the program writes once Ann is deleted and Dee added.
  printf 'Bob\tDale\t5559876\r\nDee Lane\t4 Elm Row\t-12\r\n' >"$BOOK"
  dav_step "a record added and one deleted in the book"
  dav_round
  expect_logged server '^PUT 201$' 1
  expect_logged server '^DELETE 20[04]$' 1
  expect_logged vdirsyncer 'Copying \(uploading\) item .* to book_remote' 1
  expect_logged vdirsyncer 'Deleting item .* from book_remote' 1
  expect_cards_on_server 2
  [ -z "$(card_named Ann)" ] || sc_fail "Ann's card is still on the server"
  local dee
  dee=$(card_named 'Dee Lane')
  [ -n "$dee" ] || sc_fail "no card of Dee Lane on the server"
  dav_get "$dee" | tr -d '\r' | grep -qx 'TEL:-12' || sc_fail "Dee's card: $(dav_get "$dee")"
  dav_expect_quiet_round "a record added and one deleted in the book: the next round"
}

case_phone_card_keeps_everything() {
  dav_start
  # As a phone writes it: groups, labels, an e-mail, a photo of 2 kB, a birthday, two numbers.
  printf '%s\r\n' 'BEGIN:VCARD' 'VERSION:3.0' 'PRODID:-//Apple Inc.//iPhone OS 17.2//EN' \
    'UID:phone-1' 'N:Phone;Eva;;;' 'FN:Eva Phone' 'EMAIL;type=INTERNET;type=HOME;type=pref:eva@example.org' \
    'item1.TEL;type=CELL;type=VOICE;type=pref:+49 170 1234567' 'item1.X-ABLabel:mobile' \
    'TEL;type=HOME;type=VOICE:0221 123456' 'BDAY:1990-05-17' 'NOTE:Met at the fair' \
    "PHOTO;ENCODING=b;TYPE=JPEG:$(seq 1 400 | base64 -w 0)" \
    'END:VCARD' >"$SC_STATE/phone.vcf"
  dav_step "a phone's card, round 1"
  [ "$(dav_put phone-1.vcf "$SC_STATE/phone.vcf")" = 201 ] || sc_fail "the server refused the card"
  local original round
  original=$(dav_get phone-1.vcf | tr -d '\r' | sort)
  for round in 1 2 3 4 5; do
    if [ "$round" -eq 1 ]; then
      dav_round
      [ "$DAV_STATUS" -eq 1 ] || sc_fail "the losses of the phone's card were not reported"
      grep -q 'book/phone-1.vcf: "Eva Phone": the leading + of +49 170 1234567 is not kept$' "$DAV_OUT" ||
        sc_fail "the losses are not said: $(cat "$DAV_OUT")"
    else
      dav_expect_quiet_round "a phone's card, round $round"
    fi
  done
  expect_book $'Eva Phone\t-\t491701234567'
  [ "$(dav_get phone-1.vcf | tr -d '\r' | sort)" = "$original" ] ||
    sc_fail "the card on the server changed: $(diff <(echo "$original") <(dav_get phone-1.vcf | tr -d '\r' | sort))"
  for property in EMAIL PHOTO BDAY NOTE item1.X-ABLabel; do
    dav_get phone-1.vcf | grep -qi "^$property" || sc_fail "the card lost its $property"
  done
  [ "$(dav_get phone-1.vcf | grep -c 'TEL;')" -eq 2 ] || sc_fail "the card lost a number"
}

case_full_book_deletes_nothing() {
  dav_start
  dav_step "120 cards and a book of 100, round 1"
  local index round
  for ((index = 1; index <= 120; index++)); do
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p%03d\r\nFN:Person %03d\r\nADR:;;%d Hill St;;;;\r\nTEL:555%04d\r\nEND:VCARD\r\n' \
      "$index" "$index" "$index" "$index" >"$SC_STATE/card.vcf"
    [ "$(dav_put "p$index.vcf" "$SC_STATE/card.vcf")" = 201 ] || sc_fail "card $index refused"
  done
  for round in 1 2 3; do
    if [ "$round" -eq 1 ]; then
      dav_round
    else
      dav_expect_quiet_round "120 cards and a book of 100, round $round"
    fi
    # Waiting outside a full book is a steady state: said, but status 0, so a chain goes on.
    [ "$DAV_STATUS" -eq 0 ] || sc_fail "$DAV_STEP: status $DAV_STATUS for cards waiting outside"
    grep -q 'book: 20 cards stay in the folder outside the book, which holds its 100 entries' \
      "$DAV_OUT" || sc_fail "$DAV_STEP: $(cat "$DAV_OUT")"
    expect_logged server '^DELETE ' 0
    expect_logged vdirsyncer 'Deleting' 0
    expect_cards_on_server 120
    [ "$(wc -l <"$BOOK")" -eq 100 ] || sc_fail "$DAV_STEP: the book holds $(wc -l <"$BOOK") records"
  done
  # Room made in the book: the record's card goes, one that waited comes in.
  local first
  first=$(head -n 1 "$BOOK")
  tail -n +2 "$BOOK" >"$SC_STATE/book" && cp "$SC_STATE/book" "$BOOK"
  dav_step "a record deleted in the full book"
  dav_round
  expect_logged server '^DELETE 20[04]$' 1
  expect_cards_on_server 119
  [ "$(wc -l <"$BOOK")" -eq 100 ] || sc_fail "$DAV_STEP: the book holds $(wc -l <"$BOOK") records"
  ! grep -qF "$first" "$BOOK" || sc_fail "$DAV_STEP: the deleted record came back"
  grep -q '19 cards stay in the folder outside the book' "$DAV_OUT" ||
    sc_fail "$DAV_STEP: $(cat "$DAV_OUT")"
  dav_expect_quiet_round "a record deleted in the full book: the next round"
}

# The address book run on its own, its keys from a pipe that stays open: address_book_open
# starts it, address_book_keys KEYS sends keys, address_book_wait TEXT waits until its screens
# show TEXT, address_book_end sends the last keys and waits for it to end.
address_book_open() {
  rm -f "$SC_STATE/keys"
  mkfifo "$SC_STATE/keys"
  (cd "$SC_DIR" && exec "$SC_BINARY" <"$SC_STATE/keys" >"$SC_STATE/screens" 2>&1) &
  ADDRESS_BOOK_PID=$!
  exec {ADDRESS_BOOK_KEYS}>"$SC_STATE/keys"
}
address_book_keys() { printf '%s' "$1" >&"$ADDRESS_BOOK_KEYS"; }
address_book_wait() {
  local deadline=$((SECONDS + 20))
  until grep -qF "$1" "$SC_STATE/screens"; do
    [ "$SECONDS" -lt "$deadline" ] || sc_fail "$DAV_STEP: the address book never showed '$1'"
    sleep 0.05
  done
}
address_book_end() {
  address_book_keys "$1"
  exec {ADDRESS_BOOK_KEYS}>&-
  wait "$ADDRESS_BOOK_PID" || sc_fail "$DAV_STEP: the address book ended with status $?"
}

# A contact made on the phone, put on the server.
phone_adds() {
  printf '%s\r\n' BEGIN:VCARD VERSION:3.0 "UID:$1" "FN:$2" 'TEL;TYPE=CELL:555 0101' \
    EMAIL:phone@example.org END:VCARD >"$SC_STATE/$1.vcf"
  [ "$(dav_put "$1.vcf" "$SC_STATE/$1.vcf")" = 201 ] || sc_fail "the server refused $1"
}

# The book loaded with key 7 while a round brings a contact from the phone, then left with 8,
# y, the same path, w: the exit dialog asks first; a key but y keeps what the round brought.
# Written over all the same, the round after removes the phone's contact everywhere, but the
# card is kept and brought back by moving it into the folder again. Another book saved over
# this one stops the sync before anything is written.
case_book_saved_from_memory_after_a_sync() {
  dav_start
  sync_up $'Ann\tHill\t5551234' $'Bob\tDale\t5559876' $'Cid\tOak\t7' $'Dee\tElm\t8'
  dav_step "a round while the book is loaded"
  address_book_open
  address_book_keys "7$BOOK"$'\n'
  address_book_wait 'Databse loaded'
  phone_adds phone-eva 'Eva Phone'
  dav_round
  expect_book $'Ann\tHill\t5551234' $'Bob\tDale\t5559876' $'Cid\tOak\t7' $'Dee\tElm\t8' \
    $'Eva Phone\t-\t5550101'
  dav_step "the book saved from memory, then kept"
  address_book_keys "x8y$BOOK"$'\nw\n'
  address_book_wait 'The file changed since it was loaded! Writing loses what changed there.'
  address_book_wait "Press 'y' to write over it all the same, anykey to cancel."
  address_book_end 'n8x'
  expect_book $'Ann\tHill\t5551234' $'Bob\tDale\t5559876' $'Cid\tOak\t7' $'Dee\tElm\t8' \
    $'Eva Phone\t-\t5550101'
  dav_expect_quiet_round "the book kept: the next round"

  dav_step "a round while the book is loaded, again"
  address_book_open
  address_book_keys "7$BOOK"$'\n'
  address_book_wait 'Databse loaded'
  phone_adds phone-fay 'Fay Phone'
  dav_round
  cp "$DAV_FOLDER/phone-fay.vcf" "$SC_STATE/fay-in-folder.vcf"
  dav_get phone-fay.vcf >"$SC_STATE/fay-on-server.vcf"
  dav_step "the book saved from memory, written over"
  address_book_keys "x8y$BOOK"$'\nw\n'
  address_book_wait 'The file changed since it was loaded!'
  address_book_end 'y'
  dav_step "the book written over: the next round"
  dav_round
  local removed="$SC_DIR/.book.txt.removed"
  grep -q "; 0 cards written, 1 removed; .*; what was removed or changed is kept in $removed\$" \
    "$DAV_OUT" ||
    sc_fail "$DAV_STEP: the summary does not say where the card is kept: $(cat "$DAV_OUT")"
  expect_cards_on_server 5
  [ -z "$(card_named 'Fay Phone')" ] || sc_fail "$DAV_STEP: Fay's card is still on the server"
  local kept
  kept=$(find "$removed" -name '*-phone-fay.vcf')
  [ -n "$kept" ] && cmp -s "$kept" "$SC_STATE/fay-in-folder.vcf" ||
    sc_fail "$DAV_STEP: the removed card is not kept as it was: $(ls -la "$removed")"
  [ "$(stat -c %a "$removed")" = 700 ] || sc_fail "$DAV_STEP: $removed is open to others"

  dav_step "a removed card brought back"
  mv "$kept" "$DAV_FOLDER/phone-fay.vcf"
  dav_round
  expect_book $'Ann\tHill\t5551234' $'Bob\tDale\t5559876' $'Cid\tOak\t7' $'Dee\tElm\t8' \
    $'Eva Phone\t-\t5550101' $'Fay Phone\t-\t5550101'
  # As it was, line ends apart: a server may store the lines of an upload as they came.
  dav_get phone-fay.vcf | tr -d '\r' >"$SC_STATE/fay-back.vcf"
  tr -d '\r' <"$SC_STATE/fay-on-server.vcf" | cmp -s - "$SC_STATE/fay-back.vcf" ||
    sc_fail "$DAV_STEP: Fay's card did not come back as it was: $(cat "$SC_STATE/fay-back.vcf")"
  dav_expect_quiet_round "a removed card brought back: the next round"

  dav_step "another book saved over this one"
  local before
  before=$(dav_names)
  cp "$BOOK" "$SC_STATE/book-kept"
  printf '%s\r\n' $'Pat\tLane\t1' $'Quin\tRow\t2' $'Ray\tWay\t3' >"$BOOK"
  dav_vdirsyncer
  "$SC_BINARY" sync "$BOOK" "$DAV_FOLDER" >"$DAV_OUT" 2>&1
  local status=$?
  [ "$status" -eq 2 ] || sc_fail "$DAV_STEP: status $status: $(cat "$DAV_OUT")"
  grep -q "this sync would remove 6 of the folder's 6 cards at once; nothing was written" \
    "$DAV_OUT" && grep -q 'sync with --allow-mass-removal' "$DAV_OUT" ||
    sc_fail "$DAV_STEP: $(cat "$DAV_OUT")"
  dav_vdirsyncer
  [ "$(dav_names)" = "$before" ] || sc_fail "$DAV_STEP: the server changed: $(dav_names)"

  # Each record as it was, in its row: taken for edits, so it is the number of cards changed
  # that stops it.
  dav_step "an old copy of the book put back"
  sed 's/\t\([0-9]*\)\r$/\t4\1\r/' "$SC_STATE/book-kept" >"$BOOK"
  local bob_card old_bob bob_file
  bob_card=$(card_named Bob)
  old_bob=$(dav_get "$bob_card")
  bob_file=$(grep -l "^FN:Bob"$'\r' "$DAV_FOLDER"/*.vcf)
  cp "$bob_file" "$SC_STATE/bob-before.vcf"
  dav_vdirsyncer
  "$SC_BINARY" sync "$BOOK" "$DAV_FOLDER" >"$DAV_OUT" 2>&1
  status=$?
  [ "$status" -eq 2 ] || sc_fail "$DAV_STEP: status $status: $(cat "$DAV_OUT")"
  grep -q "this sync would change 6 of the folder's 6 cards from the book at once; nothing was" \
    "$DAV_OUT" && grep -q 'sync with --allow-mass-edit' "$DAV_OUT" ||
    sc_fail "$DAV_STEP: $(cat "$DAV_OUT")"
  dav_vdirsyncer
  [ "$(dav_names)" = "$before" ] && [ "$(dav_get "$bob_card")" = "$old_bob" ] ||
    sc_fail "$DAV_STEP: the server changed: $(dav_names)"

  dav_step "the old copy's edits meant"
  dav_round --allow-mass-edit
  [ "$DAV_STATUS" -eq 0 ] || sc_fail "$DAV_STEP: status $DAV_STATUS: $(cat "$DAV_OUT")"
  dav_get "$bob_card" | tr -d '\r' | grep -qx 'TEL:45559876' ||
    sc_fail "$DAV_STEP: Bob's card on the server: $(dav_get "$bob_card")"
  # Each card as it was before, to put back.
  local copies=0 copy
  for copy in "$removed"/*-"$(basename "$bob_file")"; do
    cmp -s "$copy" "$SC_STATE/bob-before.vcf" && copies=$((copies + 1))
  done
  [ "$copies" -eq 1 ] || sc_fail "$DAV_STEP: Bob's card as it was is kept $copies times: $(ls "$removed")"
  dav_expect_quiet_round "the old copy's edits meant: the next round"
}

# Each case against Xandikos as well: the sync needs only what any CardDAV server does.
case_sync_up_on_xandikos() { DAV_SERVER=xandikos case_sync_up; }
case_card_edited_on_the_server_on_xandikos() { DAV_SERVER=xandikos case_card_edited_on_the_server; }
case_card_deleted_on_the_server_on_xandikos() { DAV_SERVER=xandikos case_card_deleted_on_the_server; }
case_record_added_and_deleted_in_the_book_on_xandikos() {
  DAV_SERVER=xandikos case_record_added_and_deleted_in_the_book
}
case_phone_card_keeps_everything_on_xandikos() { DAV_SERVER=xandikos case_phone_card_keeps_everything; }
case_full_book_deletes_nothing_on_xandikos() { DAV_SERVER=xandikos case_full_book_deletes_nothing; }
case_book_saved_from_memory_after_a_sync_on_xandikos() {
  DAV_SERVER=xandikos case_book_saved_from_memory_after_a_sync
}

dav_run_cases "${2:-}"
