#!/usr/bin/env bash
# Contacts in and out against readers and writers nobody here wrote: Debian's python3-vobject
# and Python's csv module read what export writes, khard lists it as an address book, and what
# they write imports as the right records. Bad files: a clear message, a status, bounded memory
# and no database file. Skipped (77) where python3-vobject or khard is missing.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

# Debian's own Python, where python3-vobject lives, whatever python3 comes first on the path.
python=/usr/bin/python3
if ! [ -x "$python" ] || ! "$python" -c 'import vobject' 2>/dev/null || ! command -v khard >/dev/null ||
  ! [ -x /usr/bin/time ]; then
  echo "SKIP: needs python3-vobject, khard and time"
  exit 77
fi

cd "$SC_DIR" || sc_fail "no scratch folder"
"$python" - "$SC_BINARY" <<'PYTHON' >"$SC_STATE/python.out" 2>&1 || { cat "$SC_STATE/python.out" >&2; sc_fail "python checks"; }
import csv, io, os, subprocess, sys, uuid
import vobject

binary = sys.argv[1]

def run(*arguments, stdin=b""):
    done = subprocess.run([binary, *arguments], input=stdin, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")

def check(condition, message):
    if not condition:
        raise SystemExit("FAIL: " + message)

# Entries of every byte Python's own code page 437 codec shows as a letter (0x20-0x7E, 0x80-0xFF),
# blanks inside names and addresses, numbers of every sign.
pool = bytes(b for b in list(range(0x21, 0x7F)) + list(range(0x80, 0x100)))
entries = [(b"Ann", b"Hill", 5551234), (b"Ann  Smith", b"12 Hill St, Springfield", -5),
           (b"Zero", b"Nowhere", 0), (b"Big", b"Far", 999999999999999)]
for start in range(0, len(pool), 20):
    entries.append((pool[start:start + 20], pool[(start * 3) % len(pool):][:100], start))
database = b"".join(n + b"\t" + a + b"\t" + str(p).encode() + b"\r\n" for n, a, p in entries)
open("book.txt", "wb").write(database)
expected = [(n.decode("cp437"), a.decode("cp437"), str(p)) for n, a, p in entries]

# --- vobject reads the vCards with the same names, addresses and numbers. ---
status, vcards, err = run("export", "book.txt")
check(status == 0 and err == "", "export: %d %s" % (status, err))
for line in vcards.split(b"\r\n"):
    check(len(line) <= 75, "a line of %d bytes" % len(line))
check(vcards.count(b"\r\n") == vcards.count(b"\n"), "every line ends in CR LF")
cards = list(vobject.readComponents(vcards.decode("utf-8")))
check(len(cards) == len(entries), "%d cards" % len(cards))
for card, (name, address, phone), (raw_name, raw_address, number) in zip(cards, expected, entries):
    check(card.version.value == "4.0", "version")
    check(card.fn.value == name, "FN %r, not %r" % (card.fn.value, name))
    check(card.adr.value.street == address, "ADR %r, not %r" % (card.adr.value.street, address))
    check(card.tel.value == phone, "TEL %r, not %r" % (card.tel.value, phone))
    record = raw_name + b"\t" + raw_address + b"\t" + str(number).encode() + b"\r\n"
    check(card.uid.value == "urn:uuid:%s" % uuid.uuid5(
        uuid.UUID("5b0e4f5c-8d2a-4e61-9c3b-71a40fd28617"), record.decode("latin-1")),
        "UID of %r" % name) if all(b < 0x80 for b in record) else None
check(len({card.uid.value for card in cards}) == len(cards), "every UID differs")
open("export.vcf", "wb").write(vcards)

# --- Python's csv module reads the CSV. ---
status, table, err = run("export", "--format", "csv", "book.txt")
check(status == 0, "csv export")
rows = list(csv.reader(io.StringIO(table.decode("utf-8"), newline="")))
check(rows[0] == ["name", "address", "phone"], "header %r" % rows[0])
check([tuple(row) for row in rows[1:]] == expected, "csv rows")

# --- khard lists the exported cards as an address book. ---
os.makedirs("khard/book")
os.makedirs("khard/new")
for index, card in enumerate(vcards.split(b"BEGIN:VCARD\r\n")[1:]):
    open("khard/book/%d.vcf" % index, "wb").write(b"BEGIN:VCARD\r\n" + card)
open("khard.conf", "w").write("""[addressbooks]
[[book]]
path = %s/khard/book
[[new]]
path = %s/khard/new
[general]
editor = /bin/false
merge_editor = /bin/false
[contact table]
display = formatted_name
preferred_phone_number_type = pref, cell, home
preferred_email_address_type = pref, work, home
""" % (os.getcwd(), os.getcwd()))
env = dict(os.environ, HOME=os.getcwd(), LC_ALL="C.UTF-8")
def khard(*arguments, stdin=None):
    done = subprocess.run(["khard", "-c", "khard.conf", *arguments], input=stdin,
                          capture_output=True, env=env, timeout=60, text=True)
    check(done.returncode == 0, "khard %s: %s" % (" ".join(arguments), done.stderr))
    return [line.split("\t") for line in done.stdout.splitlines()]
listed = sorted((name, number) for number, name, kind in khard("phone", "-a", "book", "--parsable"))
check(listed == sorted((name, phone) for name, address, phone in expected), "khard phones")
check(len(khard("list", "-a", "book", "--parsable")) == len(expected), "khard lists every card")

# --- What khard writes imports as the right records, in vCard 3.0 and 4.0. ---
for version, first, last, phone in (("3.0", "J\u00fcrgen", "M\u00fcller", "555-1234"),
                                    ("4.0", "Bob", "Dale", "(555) 9876")):
    khard("new", "-a", "new", "--vcard-version", version, stdin="""First name : %s
Last name : %s
Phone :
    cell : %s
Address :
    home :
        Street : 12 Hill St
        City : Town
""" % (first, last, phone))
written = sorted(os.path.join("khard/new", name) for name in os.listdir("khard/new"))
check(len(written) == 2, "khard wrote %d cards" % len(written))
status, imported, err = run("import", *written)
check(status == 0, "import of khard's cards: %d %s" % (status, err))
check(sorted(imported.split(b"\r\n")[:-1]) == [b"Bob Dale\t12 Hill St, Town\t5559876",
                                               b"J\x81rgen M\x81ller\t12 Hill St, Town\t5551234"],
      "khard's cards: %r" % imported)

# --- What vobject and the csv module write imports as the right records. ---
card = vobject.vCard()
card.add("fn").value = "\u00c5sa \u00d6berg"
card.add("n").value = vobject.vcard.Name(family="\u00d6berg", given="\u00c5sa")
card.add("adr").value = vobject.vcard.Address(street="Storgatan 1; Hus B", city="Lund, Sk\u00e5ne")
card.add("tel").value = "555.1234"
other = vobject.vCard()
other.add("fn").value = "Ann"
other.add("adr").value = vobject.vcard.Address(street="x" * 98, city="y")
other.add("tel").value = "5551234"
text = card.serialize() + other.serialize()
check(any(len(line) > 0 and line.startswith(" ") for line in text.split("\r\n")), "vobject folded")
status, imported, err = run("import", "--exact", "-", stdin=text.encode("utf-8"))
check(status == 1 and imported == b"\x8fsa \x99berg\tStorgatan 1; Hus B, Lund, Sk\x86ne\t5551234\r\n",
      "vobject's cards: %d %r %s" % (status, imported, err))
check(err.count("\n") == 3 and '"Ann": the address is cut to its first 100 characters\n' in err and
      '"Ann": left out, as --exact keeps only contacts stored exactly\n' in err, err)
out = io.StringIO(newline="")
writer = csv.writer(out)
writer.writerow(["Full Name", "Phone", "Address"])
writer.writerow(["Ann \"A\" Lee", "555 1234", "12 Hill St\nTown"])
writer.writerow(["Bob, Jr", "0042", "Dale"])
open("people.csv", "w", newline="").write(out.getvalue())
status, imported, err = run("import", "--exact", "people.csv")
check(status == 1 and imported == b'Ann "A" Lee\t12 Hill St, Town\t5551234\r\n', "csv: %r" % imported)
check(err == "addressbook: people.csv:4: \"Bob, Jr\": the leading 00 of 0042 is not kept\n"
      "addressbook: people.csv:4: \"Bob, Jr\": left out, as --exact keeps only contacts stored exactly\n"
      "addressbook: 2 contacts found: 1 stored exactly, 0 stored with losses, 1 left out\n", err)

# --- Round trips through the files the real readers took. ---
for source in ("export.vcf",):
    status, back, err = run("import", source)
    check(status == 0 and back == database, "round trip through " + source)
open("export.csv", "wb").write(table)
status, back, err = run("import", "export.csv")
check(status == 0 and back == database, "round trip through export.csv")

# --- Bad files: a message naming the file and line, status 2, no database file. ---
huge = b"x" * (10 * 1024 * 1024)
bad = {
    "truncated.vcf": b"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL:55",
    "junk.vcf": bytes(range(256)) * 64,
    "hugejunk.vcf": huge + b"\r\n",
    "nameless.csv": b"who,where\r\nAnn,Hill\r\n",
}
for name, data in bad.items():
    open(name, "wb").write(data)
    status, out, err = run("import", name, "--output", "new.txt")
    check(status == 2 and out == b"" and err.startswith("addressbook: %s:1: " % name) and
          err.count("\n") == 1, "%s: %d %s" % (name, status, err))
    check(not os.path.exists("new.txt"), "%s left a database file" % name)
    check(sorted(f for f in os.listdir(".") if f.startswith(".addressbook")) == [], "a temporary file")

# --- Huge values and text that is not UTF-8: reported, the rest stored. ---
open("huge.vcf", "wb").write(b"BEGIN:VCARD\r\nFN:" + huge + b"\r\nNOTE:" + huge +
                             b"\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:1\r\n"
                             b"END:VCARD\r\nBEGIN:VCARD\r\nFN:B\xffb\r\nADR:;;Dale;;;;\r\nTEL:2\r\nEND:VCARD\r\n")
status, out, err = run("import", "--exact", "huge.vcf", "--output", "new.txt")
check(status == 1 and open("new.txt", "rb").read() == b"Ann\tHill\t1\r\n", "huge: %d %s" % (status, err))
check(err.count("left out, as --exact") == 2 and "the name is cut to its first 20 characters" in err and
      '"?" for bytes that are not text' in err, err)
print("ok")
PYTHON

# Bounded memory: a 10 MB line costs no more than a small file does, give or take a little.
peak_kb() {
  /usr/bin/time -f %M "$SC_BINARY" import "$1" 2>&1 >/dev/null | tail -n 1
}
printf 'BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:1\r\nEND:VCARD\r\n' >small.vcf
small=$(peak_kb small.vcf)
large=$(peak_kb huge.vcf)
[ $((large - small)) -lt 4096 ] || sc_fail "a 10 MB line took $((large - small)) KB more than a small file"
sc_pass
