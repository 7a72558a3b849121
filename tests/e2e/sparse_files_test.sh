# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The cases and their helpers are called by name.
# shellcheck disable=SC2317
# Sparse files that claim 1 TiB as the book, the file key 7 loads or export reads, an import's
# contacts, the sync's state file, the book a cut sync left and a card: each is refused at
# once with words, in bounded memory, and nothing is lost: the sparse file stays as it was and
# the typed entries can still be saved.
# Each case is a test of its own (`bash sparse_files_test.sh PROGRAM [CASE]`).
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

[ -x /usr/bin/time ] || { echo "SKIP: no /usr/bin/time to measure the memory used"; exit 77; }
cd "$SC_DIR" || sc_fail "no folder"
truncate -s 1T probe 2>/dev/null || { echo "SKIP: this file system makes no sparse 1 TiB file"; exit 77; }
rm -f probe

record=$'Ann\tHill\t5551234\r\n'
entry=$'1Ann\nHill\n5551234\n\n\n'
printf '%s' "$record" >small.txt
printf 'BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:5551234\r\nEND:VCARD\r\n' >card.vcf

# A file of 1 TiB with nothing on disk.
sparse() {
  rm -f "$1"
  truncate -s 1T "$1" || sc_fail "cannot make $1"
}

# The file is still the sparse one: its length, and no block of it written.
expect_sparse() {
  [ "$(stat -c '%s %b' "$1")" = "1099511627776 0" ] ||
    sc_fail "$1 changed: $(stat -c 'length %s, %b blocks' "$1")"
}

# Runs the command that follows with the keys in file $1 as standard input, no longer than
# a minute, and notes its peak memory; sets SC_STATUS and PEAK (KiB).
PEAK=
measured() {
  local keys=$1
  shift
  /usr/bin/time -f %M -o "$SC_STATE/peak" timeout 60 "$@" <"$keys" >"$SC_OUT" 2>"$SC_ERR"
  SC_STATUS=$?
  PEAK=$(tail -n 1 "$SC_STATE/peak")
  [ "$SC_STATUS" -ne 124 ] || sc_fail "$* did not end within a minute"
}

# The same as measured, then the peak may exceed that of the program's own baseline run on a
# small file by at most 64 MiB: a book may be up to 64 MiB, and nothing is sized by 1 TiB.
BASELINE=
bounded() {
  measured "$@"
  [ "$PEAK" -le $((BASELINE + 65536)) ] ||
    sc_fail "$* took $PEAK KiB at its peak, beside $BASELINE KiB on a small file"
}

printf '7small.txt\nx8x' >keys
measured keys "$SC_BINARY"
sc_expect_status 0
BASELINE=$PEAK

# Key 8 onto the sparse book with "a" and with "w": refused with the message; the entry typed
# is then saved to a file of its own.
case_save() {
  sparse big.txt
  local answer
  for answer in a w; do
    rm -f saved.txt
    printf '%s8ybig.txt\n%s\nx8ysaved.txt\nw\n' "$entry" "$answer" >keys
    bounded keys "$SC_BINARY"
    sc_expect_status 0
    grep -q "Error opening file! Can't save database" "$SC_OUT" ||
      sc_fail "$answer: a save onto a 1 TiB book was not refused"
    printf '%s' "$record" | cmp -s - saved.txt ||
      sc_fail "$answer: the typed entry was lost: $(cat -A saved.txt 2>&1)"
    expect_sparse big.txt
  done
}

# Key 7 on the sparse book: refused with the message and its reason, and the table loaded
# before stays; an export of it says why and ends with status 2.
case_load() {
  sparse big.txt
  printf '7small.txt\nx7big.txt\nx8ysaved.txt\nw\n' >keys
  bounded keys "$SC_BINARY"
  sc_expect_status 0
  grep -q "There was an error reading your database file!" "$SC_OUT" ||
    sc_fail "a load of a 1 TiB book was not refused"
  grep -q "The file is larger than 64 MiB, more than a database file holds" "$SC_OUT" ||
    sc_fail "a load of a 1 TiB book did not say why"
  cmp -s small.txt saved.txt || sc_fail "the table loaded before changed: $(cat -A saved.txt 2>&1)"
  bounded /dev/null "$SC_BINARY" export big.txt
  sc_expect_status 2
  grep -q "big.txt: is larger than 64 MiB, more than a database file holds" "$SC_ERR" ||
    sc_fail "an export of a 1 TiB book did not say why: $(cat "$SC_ERR")"
  expect_sparse big.txt
}

# An import onto the sparse book, and of sparse files of contacts: status 2, with the reason.
case_import() {
  sparse big.txt
  local how
  for how in --append --replace; do
    bounded /dev/null "$SC_BINARY" import card.vcf --output big.txt "$how"
    sc_expect_status 2
    grep -q "big.txt: is larger than 64 MiB, more than a database file holds; nothing was written" \
      "$SC_ERR" || sc_fail "$how: the import onto a 1 TiB book did not say why: $(cat "$SC_ERR")"
    expect_sparse big.txt
  done
  local contacts
  for contacts in big.vcf big.csv; do
    sparse "$contacts"
    bounded /dev/null "$SC_BINARY" import "$contacts" --output new.txt
    sc_expect_status 2
    grep -q "$contacts: is larger than 256 MiB, more than a file of contacts holds" "$SC_ERR" ||
      sc_fail "the import of a 1 TiB $contacts did not say why: $(cat "$SC_ERR")"
    [ ! -e new.txt ] || sc_fail "the import of a 1 TiB $contacts wrote a book"
  done
}

# A sync of the sparse book, then of a small book with a sparse state file, with a sparse
# book of the last sync, and with a sparse card: status 2, with the reason; the book, the
# state and the cards stay.
case_sync() {
  mkdir -m 700 cards
  sparse big.txt
  bounded /dev/null "$SC_BINARY" sync big.txt cards
  sc_expect_status 2
  grep -q "big.txt: is larger than 64 MiB, more than a database file holds" "$SC_ERR" ||
    sc_fail "a sync of a 1 TiB book did not say why: $(cat "$SC_ERR")"
  [ -z "$(ls -A cards)" ] || sc_fail "a sync of a 1 TiB book wrote cards"
  expect_sparse big.txt

  cp small.txt book.txt
  "$SC_BINARY" sync book.txt cards >/dev/null 2>"$SC_ERR" || sc_fail "the first sync failed"
  local state=.book.txt.sync card
  card=$(ls cards)
  cp "$state" state.kept
  sparse "$state"
  bounded /dev/null "$SC_BINARY" sync book.txt cards
  sc_expect_status 2
  grep -q "$state: is larger than 16 MiB, more than a state file holds, so it was not read" \
    "$SC_ERR" || sc_fail "a sync with a 1 TiB state did not say why: $(cat "$SC_ERR")"
  expect_sparse "$state"
  cp state.kept "$state"

  # The book a sync that was cut short meant to write.
  sparse .book.txt.sync-book
  bounded /dev/null "$SC_BINARY" sync book.txt cards
  sc_expect_status 2
  grep -q "sync-book: the book of the last sync cannot be read (File too large)" "$SC_ERR" ||
    sc_fail "a sync with a 1 TiB book of the last sync did not say why: $(cat "$SC_ERR")"
  expect_sparse .book.txt.sync-book
  rm .book.txt.sync-book

  sparse cards/big.vcf
  bounded /dev/null "$SC_BINARY" sync book.txt cards
  sc_expect_status 2
  grep -q "cards/big.vcf: is larger than 16 MiB, more than a card file holds, so it was not read" \
    "$SC_ERR" || sc_fail "a sync with a 1 TiB card did not say why: $(cat "$SC_ERR")"
  expect_sparse cards/big.vcf
  cmp -s small.txt book.txt || sc_fail "the book changed: $(cat -A book.txt)"
  cmp -s state.kept "$state" || sc_fail "the state changed"
  [ "$(ls cards | sort)" = "$(printf '%s\n' big.vcf "$card" | sort)" ] ||
    sc_fail "the cards changed: $(ls cards)"
}

sc_run_cases "${2:-}"
