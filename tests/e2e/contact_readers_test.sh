#!/usr/bin/env bash
# shellcheck source=tests/e2e/scripted_lib.sh disable=SC2317  # the cases run by name
# shellcheck source=tests/e2e/radicale_lib.sh
# Exports against vCard readers and writers nobody here wrote: Perl's Text::vCard and
# Evolution's parser (EBookContacts through python3-gi) read every exported card with its
# name, address and phone, and the cards they write import exactly; Radicale, started here on
# 127.0.0.1, takes every card of a book with identical records (no UID conflict). Each case
# is skipped (77) where its reader is missing.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/radicale_lib.sh"

# Debian's own Python, where python3-gi lives, whatever python3 comes first on the path.
python=/usr/bin/python3

# A book of every byte a field can carry, blanks, commas, semicolons and backslashes inside
# names and addresses, numbers of every sign and size, and three copies of one record;
# expected.tsv holds what a reader should see of each card, in UTF-8.
make_book() {
  "$python" - <<'PYTHON' || sc_fail "no book"
pool = bytes(b for b in range(1, 256) if b not in (0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1A, 0x20))
entries = [(b"Ann  Smith", b"12 Hill St, Springfield; Unit\\2", 5551234),
           (b"Zero", b"Nowhere", 0), (b"Big", b"Far", 999999999999999), (b"Neg", b"Dale", -5)]
for start in range(0, len(pool), 20):
    entries.append((pool[start:start + 20], pool[(start * 3) % len(pool):][:100], start))
entries += [(b"Ann", b"Hill", 5551234)] * 3
open("book.txt", "wb").write(b"".join(
    n + b"\t" + a + b"\t" + str(p).encode() + b"\r\n" for n, a, p in entries))
glyphs = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b"
          "\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f"
          "\u2194\u25b2\u25bc")
def text(field):
    return "".join(glyphs[b] if b < 0x20 else "\u2302" if b == 0x7F else bytes([b]).decode("cp437")
                   for b in field)
with open("expected.tsv", "w", encoding="utf-8", newline="\n") as out:
    for n, a, p in entries:
        out.write("%s\t%s\t%d\n" % (text(n), text(a), p))
PYTHON
  "$SC_BINARY" export book.txt >book.vcf 2>"$SC_ERR" || sc_fail "export"
}

# What the import makes of a file must be exactly the records given, with status 0.
expect_import() {
  local file=$1 expected=$2
  SC_STATUS=0
  "$SC_BINARY" import "$file" >imported.txt 2>"$SC_ERR" || SC_STATUS=$?
  sc_expect_status 0
  cmp -s imported.txt <(printf '%b' "$expected") ||
    sc_fail "the import of $file: $(od -c imported.txt | head -5)"
}

case_text_vcard() {
  perl -MText::vCard::Addressbook -e 1 2>/dev/null || {
    echo "SKIP: needs libtext-vcard-perl"
    exit 77
  }
  make_book
  perl -CSD -MText::vCard::Addressbook -e '
    my $book = Text::vCard::Addressbook->new({source_file => "book.vcf"});
    for my $card ($book->vcards()) {
      my $address = $card->get({node_type => "addresses"});
      my $phone = $card->get({node_type => "phones"});
      print join("\t", $card->fullname(), $address->[0]->street(), $phone->[0]->value()), "\n";
    }' >read.tsv 2>"$SC_ERR" || sc_fail "Text::vCard could not read the export"
  cmp -s read.tsv expected.tsv || sc_fail "Text::vCard read other cards: $(diff read.tsv expected.tsv | head)"

  # Text::vCard leaves empty components out of ADR, so its card fills all seven.
  perl -CSD -MText::vCard::Addressbook -e '
    my $book = Text::vCard::Addressbook->new();
    my $card = $book->add_vcard();
    $card->version("3.0");
    $card->fullname("Ren\x{e9}e Lef\x{e8}vre");
    my $name = $card->add_node({node_type => "N"});
    $name->family("Lef\x{e8}vre");
    $name->given("Ren\x{e9}e");
    my $address = $card->add_node({node_type => "ADR"});
    $address->po_box("PO Box 7");
    $address->extended("Flat 2");
    $address->street("3 Rue de la Paix");
    $address->city("Paris");
    $address->region("IDF");
    $address->post_code("75002");
    $address->country("France");
    $address->add_types("home");
    my $phone = $card->add_node({node_type => "TEL"});
    $phone->value("(555) 0199");
    $phone->add_types("cell");
    $card->add_node({node_type => "EMAIL"})->value("renee\@example.fr");
    print $book->export();' >perl.vcf 2>"$SC_ERR" || sc_fail "Text::vCard could not write a card"
  expect_import perl.vcf \
    'Ren\x82e Lef\x8avre\t3 Rue de la Paix, Flat 2, PO Box 7, Paris, IDF, 75002, France\t5550199\r\n'
}

case_evolution() {
  "$python" -c 'import gi; gi.require_version("EBookContacts", "1.2")' 2>/dev/null || {
    echo "SKIP: needs gir1.2-ebookcontacts-1.2 and python3-gi"
    exit 77
  }
  make_book
  "$python" - <<'PYTHON' 2>"$SC_ERR" || sc_fail "Evolution's parser"
import gi
gi.require_version("EBookContacts", "1.2")
from gi.repository import EBookContacts

text = open("book.vcf", encoding="utf-8", newline="").read()
with open("read.tsv", "w", encoding="utf-8", newline="\n") as out:
    for card in ("BEGIN:VCARD" + part for part in text.split("BEGIN:VCARD")[1:]):
        vcard = EBookContacts.VCard.new_from_string(card)
        contact = EBookContacts.Contact.new_from_vcard(card)
        out.write("%s\t%s\t%s\n" % (contact.get_property("full-name"),
                                    vcard.get_attribute("ADR").get_values()[2],
                                    vcard.get_attribute("TEL").get_value()))

# Cards as Evolution writes them, in 3.0 and in 2.1.
contact = EBookContacts.Contact.new()
contact.set_property("full-name", "J\u00fcrgen M\u00fcller")
name = EBookContacts.ContactName.new()
name.family = "M\u00fcller"
name.given = "J\u00fcrgen"
contact.set_property("name", name)
address = EBookContacts.ContactAddress.new()
address.street = "Domstra\u00dfe 1"
address.locality = "K\u00f6ln"
address.code = "50668"
address.country = "Deutschland"
contact.set_property("address-home", address)
contact.set_property("home-phone", "555 0199")
contact.set_property("email-1", "j@example.de")
for version in ("30", "21"):
    card = contact.to_string(getattr(EBookContacts.VCardFormat, version))
    open("evolution%s.vcf" % version, "w", encoding="utf-8", newline="").write(card)
PYTHON
  cmp -s read.tsv expected.tsv || sc_fail "Evolution read other cards: $(diff read.tsv expected.tsv | head)"
  for version in 30 21; do
    expect_import "evolution$version.vcf" \
      'J\x81rgen M\x81ller\tDomstra\xe1e 1, K\x94ln, 50668, Deutschland\t5550199\r\n'
  done
}

case_radicale() {
  [ -x "$RADICALE" ] || {
    echo "SKIP: needs $RADICALE"
    exit 77
  }
  make_book
  # The case runs in a shell of its own, whose end stops the server.
  trap 'kill "$RADICALE_PID" 2>/dev/null; wait "$RADICALE_PID" 2>/dev/null' EXIT
  radicale_start "$PWD/collections" radicale.log warning || sc_fail "Radicale: $(cat radicale.log)"
  "$python" - "$RADICALE_PORT" <<'PYTHON' 2>"$SC_ERR" || sc_fail "Radicale: $(cat radicale.log)"
import http.client, sys

port = int(sys.argv[1])

def request(method, path, body=b"", **headers):
    # Any user and password do, as one owns the collection.
    headers["Authorization"] = "Basic dXNlcjp4"
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    connection.request(method, path, body, headers)
    response = connection.getresponse()
    response.read()
    connection.close()
    return response.status

status = request("MKCOL", "/user/book/",
                 b'<?xml version="1.0" encoding="utf-8"?><mkcol xmlns="DAV:" '
                 b'xmlns:C="urn:ietf:params:xml:ns:carddav"><set><prop><resourcetype>'
                 b'<collection/><C:addressbook/></resourcetype></prop></set></mkcol>',
                 **{"Content-Type": "application/xml"})
if status != 201:
    raise SystemExit("MKCOL: %d" % status)
cards = open("book.vcf", "rb").read().split(b"BEGIN:VCARD\r\n")[1:]
statuses = [request("PUT", "/user/book/%d.vcf" % index, b"BEGIN:VCARD\r\n" + card,
                    **{"Content-Type": "text/vcard", "If-None-Match": "*"})
            for index, card in enumerate(cards)]
if statuses != [201] * len(cards):
    raise SystemExit("PUT answered %s" % statuses)
PYTHON
}

# The case named, or every case in turn, each in a shell and a folder of its own.
run_cases() {
  local cases=$1 name
  [ -n "$cases" ] || cases=$(declare -F | awk '$3 ~ /^case_/ { print substr($3, 6) }')
  for name in $cases; do
    mkdir -p "$SC_DIR/$name"
    (cd "$SC_DIR/$name" && "case_$name") || [ $? = 77 ] || exit 1
  done
  sc_pass
}

run_cases "${2:-}"
