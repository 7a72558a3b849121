#!/usr/bin/env bash
# shellcheck source=tests/e2e/carddav_lib.sh
# The cases and their helpers are called by name.
# shellcheck disable=SC2317
# A phone as a second client of the same address book: its own vdirsyncer pair with its own
# folder, its cards written and edited by python3-vobject as a phone's software would. After
# each round no contact is lost or doubled on any side, whatever the phone's card holds beyond
# the fields the book keeps is still there (the name in its own script among it), and one more
# round changes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/carddav_lib.sh"

PHONE_FOLDER="$SC_STATE/phone/book"

/usr/bin/python3 -c 'import vobject' 2>/dev/null || { echo "SKIP: needs python3-vobject"; exit 77; }

phone_start() {
  mkdir -p "$PHONE_FOLDER" "$SC_STATE/phone-status"
  sed -e "s|^status_path = .*|status_path = \"$SC_STATE/phone-status/\"|" \
    -e "s|^path = .*|path = \"$PHONE_FOLDER\"|" "$SC_STATE/vdirsyncer.conf" >"$SC_STATE/phone.conf"
  { yes 2>/dev/null || true; } | "$VDIRSYNCER" -c "$SC_STATE/phone.conf" discover book \
    >>"$DAV_LOGS/vdirsyncer.log" 2>&1 || sc_fail "the phone's vdirsyncer cannot discover the book"
}

phone_sync() {
  "$VDIRSYNCER" -c "$SC_STATE/phone.conf" sync >"$SC_STATE/phone.out" 2>&1 ||
    sc_fail "$DAV_STEP: the phone's vdirsyncer sync failed: $(cat "$SC_STATE/phone.out")"
  sed 's/^/phone: /' "$SC_STATE/phone.out" >>"$DAV_LOGS/vdirsyncer.log"
}

# The phone's software at work: python3-vobject reads, changes and writes its cards.
#   phone new UID NAME NUMBER...     a card with these numbers, an e-mail and a note
#   phone set UID FIELD VALUE        FIELD (fn, adr, or tel N counting from 0) set to VALUE
#   phone show UID                   what the card holds, a line each, in a fixed order
phone() {
  /usr/bin/python3 - "$PHONE_FOLDER" "$@" <<'PYTHON'
import os, sys, vobject
folder, action, uid, *rest = sys.argv[1:]

def path_of(uid):
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            card = vobject.readOne(f.read())
        if card.uid.value == uid:
            return os.path.join(folder, name), card
    sys.exit(f"no card {uid}")

def write(path, card):
    with open(path + ".new", "w", encoding="utf-8", newline="") as f:
        f.write(card.serialize())
    os.rename(path + ".new", path)

if action == "new":
    name, *numbers = rest
    card = vobject.vCard()
    card.add("uid").value = uid
    card.add("fn").value = name
    card.add("n").value = vobject.vcard.Name(family=name.split()[-1], given=name.split()[0])
    for number in numbers:
        tel = card.add("tel")
        tel.value = number
        tel.type_param = "CELL"
    card.add("email").value = uid + "@example.org"
    card.add("note").value = "Met at the station, " + name + "; call after six."
    write(os.path.join(folder, uid + ".vcf"), card)
elif action == "set":
    path, card = path_of(uid)
    field, *value = rest
    if field == "fn":
        card.fn.value = value[0]
        card.n.value = vobject.vcard.Name(family=value[0].split()[-1], given=value[0].split()[0])
    elif field == "adr":
        if "adr" not in card.contents:
            card.add("adr")
        card.adr.value = vobject.vcard.Address(street=value[0])
    else:
        card.contents["tel"][int(value[0])].value = value[1]
    write(path, card)
elif action == "show":
    path, card = path_of(uid)
    print("FN", card.fn.value)
    for tel in card.contents.get("tel", []):
        print("TEL", tel.value)
    for adr in card.contents.get("adr", []):
        print("ADR", adr.value.street)
    print("EMAIL", card.email.value)
    print("NOTE", card.note.value)
PYTHON
}

expect_book() {
  [ "$(tr -d '\r' <"$BOOK" | sort)" = "$(printf '%s\n' "$@" | sort)" ] ||
    sc_fail "$DAV_STEP: the book holds $(cat -A "$BOOK")"
}

expect_phone() {
  local uid=$1 expected
  shift
  expected=$(printf '%s\n' "$@")
  [ "$(phone show "$uid")" = "$expected" ] ||
    sc_fail "$DAV_STEP: the phone's card $uid holds $(phone show "$uid"), not $expected"
}

expect_cards() {
  [ "$(dav_names | wc -l)" -eq "$1" ] || sc_fail "$DAV_STEP: $(dav_names | wc -l) cards on the server, not $1"
  [ "$(find "$PHONE_FOLDER" -name '*.vcf' | wc -l)" -eq "$1" ] ||
    sc_fail "$DAV_STEP: $(find "$PHONE_FOLDER" -name '*.vcf' | wc -l) cards on the phone, not $1"
}

# A round on both clients: the phone's changes reach the server, the book's round, the phone
# takes what came back.
both_round() {
  phone_sync
  dav_round
  phone_sync
}

case_edits_side_by_side() {
  dav_start
  phone_start
  printf 'Bob\tDale\t5559876\r\n' >"$BOOK"
  dav_step "the phone makes Anna, in Cyrillic, with two numbers; the book holds Bob"
  phone new anna "Анна Петрова" 5551234 5554321
  both_round
  expect_book $'Anna Petrova\t-\t5551234' $'Bob\tDale\t5559876'
  expect_cards 2

  dav_step "the phone gives Anna an address, the book changes her first number"
  phone set anna adr "1 Sea Rd"
  sed -i 's/^Anna Petrova\t-\t5551234/Anna Petrova\t-\t5550000/' "$BOOK"
  both_round
  expect_book $'Anna Petrova\t1 Sea Rd\t5550000' $'Bob\tDale\t5559876'
  expect_cards 2
  expect_phone anna "FN Анна Петрова" "TEL 5550000" "TEL 5554321" "ADR 1 Sea Rd" \
    "EMAIL anna@example.org" "NOTE Met at the station, Анна Петрова; call after six."

  dav_step "the phone changes her second number, which the book does not hold"
  phone set anna tel 1 5557777
  both_round
  expect_book $'Anna Petrova\t1 Sea Rd\t5550000' $'Bob\tDale\t5559876'
  expect_phone anna "FN Анна Петрова" "TEL 5550000" "TEL 5557777" "ADR 1 Sea Rd" \
    "EMAIL anna@example.org" "NOTE Met at the station, Анна Петрова; call after six."

  dav_step "the phone renames Anna, the book changes her address"
  phone set anna fn "Анна Сидорова"
  sed -i 's/^Anna Petrova\t1 Sea Rd/Anna Petrova\t2 Bay Rd/' "$BOOK"
  both_round
  expect_book $'Anna Sidorova\t2 Bay Rd\t5550000' $'Bob\tDale\t5559876'
  expect_cards 2
  expect_phone anna "FN Анна Сидорова" "TEL 5550000" "TEL 5557777" "ADR 2 Bay Rd" \
    "EMAIL anna@example.org" "NOTE Met at the station, Анна Петрова; call after six."

  dav_step "the phone deletes Bob's card"
  rm "$(grep -l 'FN:Bob' "$PHONE_FOLDER"/*.vcf)"
  both_round
  expect_book $'Anna Sidorova\t2 Bay Rd\t5550000'
  expect_cards 1

  dav_step "the book adds Cid"
  printf 'Cid\tOak Ln\t5552468\r\n' >>"$BOOK"
  both_round
  expect_cards 2
  grep -l 'FN:Cid' "$PHONE_FOLDER"/*.vcf >/dev/null || sc_fail "$DAV_STEP: Cid did not reach the phone"

  phone_sync
  dav_expect_quiet_round "everything carried: the next round"
  phone_sync
  grep -qE 'Copying|Deleting' "$SC_STATE/phone.out" &&
    sc_fail "the phone's next sync carried something: $(cat "$SC_STATE/phone.out")"
  return 0
}

case_edits_side_by_side_on_xandikos() { DAV_SERVER=xandikos case_edits_side_by_side; }

dav_run_cases "${2:-}"
