#!/usr/bin/env bash
# shellcheck source=tests/e2e/carddav_lib.sh
# The cases and their helpers are called by name.
# shellcheck disable=SC2317
# The sync with the real engine: a Radicale CardDAV server and vdirsyncer started here, and
# the rounds a user runs, vdirsyncer sync, addressbook sync, vdirsyncer sync. Each change on
# either side reaches the other, cards made elsewhere keep what the book has no place for, a
# full book deletes nothing, and a round with nothing to do writes nothing anywhere.
source "$(dirname "${BASH_SOURCE[0]}")/carddav_lib.sh"

# The card on the server whose FN is $1.
card_named() {
  local name
  for name in $(dav_names); do
    if dav_get "$name" | tr -d '\r' | grep -qx "FN:$1"; then
      echo "$name"
      return
    fi
  done
}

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
    server) found=$(dav_server_log_since | grep -cE "$pattern") ;;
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
  expect_logged server 'PUT response status .* 201 Created' 3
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
  dav_expect_quiet_round "a card deleted on the server: the next round"
}

case_record_added_and_deleted_in_the_book() {
  dav_start
  sync_up $'Ann\tHill\t5551234' $'Bob\tDale\t5559876'
  # The bytes a save of the program writes once Ann is deleted and Dee added.
  printf 'Bob\tDale\t5559876\r\nDee Lane\t4 Elm Row\t-12\r\n' >"$BOOK"
  dav_step "a record added and one deleted in the book"
  dav_round
  expect_logged server 'PUT response status .* 201 Created' 1
  expect_logged server 'DELETE response status .* 200 OK' 1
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
      dav_expect_quiet_round "120 cards and a book of 100, round $round" 1
    fi
    [ "$DAV_STATUS" -eq 1 ] || sc_fail "$DAV_STEP: the cards outside the book were not reported"
    grep -q 'book: 20 cards stay in the folder outside the book, which holds its 100 entries' \
      "$DAV_OUT" || sc_fail "$DAV_STEP: $(cat "$DAV_OUT")"
    expect_logged server 'DELETE' 0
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
  expect_logged server 'DELETE response status .* 200 OK' 1
  expect_cards_on_server 119
  [ "$(wc -l <"$BOOK")" -eq 100 ] || sc_fail "$DAV_STEP: the book holds $(wc -l <"$BOOK") records"
  ! grep -qF "$first" "$BOOK" || sc_fail "$DAV_STEP: the deleted record came back"
  grep -q '19 cards stay in the folder outside the book' "$DAV_OUT" ||
    sc_fail "$DAV_STEP: $(cat "$DAV_OUT")"
  dav_expect_quiet_round "a record deleted in the full book: the next round" 1
}

dav_run_cases "${2:-}"
