# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The manual page renders cleanly and holds every section a user looks for.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

page="$(dirname "${BASH_SOURCE[0]}")/../../doc/addressbook.1"
if ! command -v groff >/dev/null 2>&1 || ! command -v man >/dev/null 2>&1; then
  echo "SKIP: groff and man are needed"
  exit 77
fi

warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || sc_fail "groff warns about the manual page:
$warnings"

MANWIDTH=80 man -l "$page" 2>"$SC_ERR" | cat >"$SC_OUT"
[ ! -s "$SC_ERR" ] || sc_fail "man -l complained"
# The usual sections, in the usual order, and no others; the rest are their subsections.
sections=$(grep -E '^[A-Z][A-Z ]*$' "$SC_OUT" | grep -vx 'ADDRESSBOOK(1).*' | tr '\n' ',')
expected='NAME,SYNOPSIS,DESCRIPTION,COMMANDS,OPTIONS,KEYS,FILES,ENVIRONMENT,EXIT STATUS,EXAMPLES,'
expected+='SEE ALSO,BUGS,'
[ "$sections" = "$expected" ] || sc_fail "the manual's sections are ${sections%,}, not ${expected%,}"
for subsection in Screens 'Database file format' 'Scripted use' 'Saving safely' Departures; do
  grep -qx "   $subsection" "$SC_OUT" || sc_fail "the manual page has no subsection $subsection"
done
long=$(while IFS= read -r line; do [ ${#line} -le 80 ] || echo "$line"; done <"$SC_OUT")
[ -z "$long" ] || sc_fail "lines wider than 80 columns:
$long"
# Quoted messages must read as the program writes them, never split by a hyphen.
! grep -q $'\u2010$' "$SC_OUT" || sc_fail "a word is hyphenated at a line end"
grep -qF 'Ann\tHill\t5551234\r\n' "$SC_OUT" || sc_fail "the database example is missing"
# The files are named where the package puts them.
grep -qF '/usr/share/addressbook/drives/d/tc/introd.txt' "$SC_OUT" ||
  sc_fail "FILES does not name the installed introduction file"
! grep -q 'PREFIX' "$SC_OUT" || sc_fail "the page speaks of PREFIX instead of the installed paths"
# The options the program answers are the ones the page gives, each at the head of its
# entry in OPTIONS.
options=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' "$SC_OUT")
for option in -h --help --version; do
  grep -qE "^ +(-[-a-z]+, )*$option(,| |$)" <<<"$options" ||
    sc_fail "OPTIONS does not list $option"
done

sc_pass
