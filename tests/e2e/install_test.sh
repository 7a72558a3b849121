# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# Installation into a prefix: the program, its introduction file, its manual page, copyright
# and changelog, and the installed program finds its introduction file from any current folder.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

build=$(dirname "$(dirname "$SC_BINARY")")
source_intro="$(dirname "${BASH_SOURCE[0]}")/../../data/introd.txt"
[ -f "$build/cmake_install.cmake" ] || sc_fail "no build folder around $SC_BINARY"

prefix="$SC_STATE/prefix"
cmake --install "$build" --prefix "$prefix" >"$SC_STATE/install.log" 2>&1 ||
  sc_fail "cmake --install failed: $(cat "$SC_STATE/install.log")"

intro="$prefix/share/addressbook/drives/d/tc/introd.txt"
for file in bin/addressbook share/addressbook/drives/d/tc/introd.txt share/man/man1/addressbook.1.gz \
  share/doc/addressbook/copyright share/doc/addressbook/changelog.gz; do
  [ -f "$prefix/$file" ] || sc_fail "nothing installed at $file"
done
[ -x "$prefix/bin/addressbook" ] || sc_fail "the installed program cannot be run"
cmp -s "$source_intro" "$intro" || sc_fail "the installed introduction file differs from data/introd.txt"
zcat "$prefix/share/man/man1/addressbook.1.gz" | cmp -s "$(dirname "${BASH_SOURCE[0]}")/../../doc/addressbook.1" - ||
  sc_fail "the installed manual page differs from doc/addressbook.1"

# A line only the installed copy holds shows that the program read that copy and no other.
printf 'This is the installed copy.\n' >>"$intro"
sc_run '0 8x' "$prefix/bin/addressbook"
sc_expect_status 0
first_line=$(head -n 1 "$source_intro" | tr -d '\r')
sc_screen 2 | grep -qxF -- "$first_line" || sc_fail "the introduction text is not on screen 2"
sc_screen 2 | grep -qxF 'This is the installed copy.' ||
  sc_fail "the installed program did not show its own introduction file"

sc_pass
