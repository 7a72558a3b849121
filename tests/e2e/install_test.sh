# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# Installation into a prefix: the program, its introduction file, its manual page, copyright
# and changelog, and the installed program finds its introduction file from any current folder.
# Then make install as a user or a packager types it: a build of its own, stripped, into PREFIX
# under DESTDIR, and into /usr/local when no PREFIX is given.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

build=$(dirname "$(dirname "$SC_BINARY")")
source_intro="$(dirname "${BASH_SOURCE[0]}")/../../data/introd.txt"
[ -f "$build/cmake_install.cmake" ] || sc_fail "no build folder around $SC_BINARY"

prefix="$SC_STATE/prefix"
cmake --install "$build" --prefix "$prefix" >"$SC_STATE/install.log" 2>&1 ||
  sc_fail "cmake --install failed: $(cat "$SC_STATE/install.log")"

intro="$prefix/share/addressbook/drives/d/tc/introd.txt"
for file in bin/addressbook share/addressbook/drives/d/tc/introd.txt share/man/man1/addressbook.1.gz \
  share/doc/addressbook/copyright share/doc/addressbook/changelog.gz \
  share/bash-completion/completions/addressbook share/zsh/site-functions/_addressbook; do
  [ -f "$prefix/$file" ] || sc_fail "nothing installed at $file"
done
[ -x "$prefix/bin/addressbook" ] || sc_fail "the installed program cannot be run"
# Lintian's overrides belong to the package alone.
[ ! -e "$prefix/share/lintian" ] || sc_fail "an install into a prefix put lintian overrides there"
cmp -s "$source_intro" "$intro" || sc_fail "the installed introduction file differs from data/introd.txt"
# The page as written, with the project's version in its heading.
version=$(sed -n 's/^project(addressbook VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
sed "s/@PROJECT_VERSION@/$version/" "$source_dir/doc/addressbook.1" |
  cmp -s - <(zcat "$prefix/share/man/man1/addressbook.1.gz") ||
  sc_fail "the installed manual page differs from doc/addressbook.1"

# A line only the installed copy holds shows that the program read that copy and no other.
printf 'This is the installed copy.\n' >>"$intro"
sc_run '0 8x' "$prefix/bin/addressbook"
sc_expect_status 0
first_line=$(head -n 1 "$source_intro" | tr -d '\r')
sc_screen 2 | grep -qxF -- "$first_line" || sc_fail "the introduction text is not on screen 2"
sc_screen 2 | grep -qxF 'This is the installed copy.' ||
  sc_fail "the installed program did not show its own introduction file"

# make install builds the program as make does, in a folder of its own here, with three jobs
# as the test declares to ctest.
make_install() {
  make -C "$source_dir" --no-print-directory install BUILD_DIR="$SC_STATE/build" JOBS=3 "$@" \
    >"$SC_STATE/make.log" 2>&1 || sc_fail "make install $* failed: $(tail -n 30 "$SC_STATE/make.log")"
}
make_install PREFIX=/opt/addressbook DESTDIR="$SC_STATE/root"
staged="$SC_STATE/root/opt/addressbook"
for file in bin/addressbook share/addressbook/drives/d/tc/introd.txt share/man/man1/addressbook.1.gz \
  share/doc/addressbook/copyright share/doc/addressbook/changelog.gz; do
  [ -f "$staged/$file" ] || sc_fail "make install put nothing at \$DESTDIR\$PREFIX/$file"
done
sections=$(readelf -S --wide "$staged/bin/addressbook")
for section in .symtab .debug_info .comment; do
  ! grep -qF " $section " <<<"$sections" || sc_fail "the installed program still holds $section"
done
[ -z "$(find "$SC_STATE/root" -path "$staged" -prune -o -type f -print)" ] ||
  sc_fail "make install wrote outside \$DESTDIR\$PREFIX"
printf 'This is the staged copy.\n' >>"$staged/share/addressbook/drives/d/tc/introd.txt"
sc_run '0 8x' "$staged/bin/addressbook"
sc_expect_status 0
sc_screen 2 | grep -qxF 'This is the staged copy.' ||
  sc_fail "the program make install put in place did not show its own introduction file"

make_install DESTDIR="$SC_STATE/default"
[ -x "$SC_STATE/default/usr/local/bin/addressbook" ] ||
  sc_fail "make install without PREFIX should install /usr/local/bin/addressbook"

sc_pass
