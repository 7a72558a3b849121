# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The Debian package as a user gets it: built from a plain (unsanitized) build of these
# sources with a distribution's hardening, clean under lintian, installed with dpkg into a root
# of its own, where the program answers its command line and the manual page renders without
# a warning.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian spellintian hardening-check man groff readelf; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is needed"
done

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
first_line=$(head -n 1 "$source_dir/data/introd.txt" | tr -d '\r')
version=$(sed -n 's/^project(addressbook VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || sc_fail "no project version in CMakeLists.txt"

# The build under test is sanitized; the package is made from a build of its own. Three jobs,
# as the test declares to ctest.
build="$SC_STATE/build"
{
  cmake -S "$source_dir" -B "$build" -G Ninja -DADDRESSBOOK_TESTS=OFF -DADDRESSBOOK_BENCH=OFF &&
    cmake --build "$build" -j 3 &&
    (cd "$build" && cpack -G DEB -B "$SC_STATE/package")
} >"$SC_STATE/build.log" 2>&1 || sc_fail "building the package failed: $(tail -n 30 "$SC_STATE/build.log")"
packages=("$SC_STATE"/package/addressbook_*.deb)
if [ ${#packages[@]} != 1 ] || [ ! -f "${packages[0]}" ]; then sc_fail "cpack made no single package"; fi
deb=${packages[0]}

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=$(printf '%s\n' ./usr/bin/addressbook ./usr/share/addressbook/drives/d/tc/introd.txt \
  ./usr/share/doc/addressbook/changelog.gz ./usr/share/doc/addressbook/copyright \
  ./usr/share/lintian/overrides/addressbook ./usr/share/man/man1/addressbook.1.gz \
  ./usr/share/bash-completion/completions/addressbook \
  ./usr/share/zsh/vendor-completions/_addressbook | sort)
[ "$files" = "$expected" ] || sc_fail "the package holds
$files
instead of
$expected"
[ "$(dpkg-deb -f "$deb" Package)" = addressbook ] || sc_fail "the package is not named addressbook"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || sc_fail "the package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libncursesw6; do
  # Computed from the program, so each comes with the least version it needs.
  grep -qF "$library (>= " <<<"$depends" || sc_fail "Depends has no versioned $library: $depends"
done

# The program is linked dynamically and stripped.
dpkg-deb -x "$deb" "$SC_STATE/unpacked" || sc_fail "dpkg-deb -x failed"
program="$SC_STATE/unpacked/usr/bin/addressbook"
readelf -d "$program" | grep -q 'NEEDED.*libncursesw\.so' || sc_fail "the program does not link libncursesw"
readelf -S "$program" | grep -qE '\.(symtab|debug_info)' && sc_fail "the program is not stripped"
# Built as a distribution builds its packages: PIE, stack protector, fortified functions,
# read-only relocations bound at start. The program's own code is compiled for control-flow
# protection too, but the C library's start files of some systems (Debian 12's) are not, so
# the linker cannot mark the program as a whole: that one check is not asked for.
hardening-check --nocfprotection "$program" >"$SC_STATE/hardening.log" 2>&1 ||
  sc_fail "hardening-check finds the program unhardened: $(cat "$SC_STATE/hardening.log")"

# lintian, pedantic, information included: no tag at all, and every override says why it is
# there.
lintian -I -E --pedantic "$deb" >"$SC_STATE/lintian.log" 2>&1
grep -E '^[EWIPX]: ' "$SC_STATE/lintian.log" && sc_fail "lintian finds something to say"
grep -E '(unused|mismatched)-override' "$SC_STATE/lintian.log" && sc_fail "an override matches nothing"
awk '/^#/ { reason = 1; next } /^[^#[:space:]]/ && !reason { print; bad = 1 } { reason = 0 }
     END { exit bad }' "$SC_STATE/unpacked/usr/share/lintian/overrides/addressbook" ||
  sc_fail "a lintian override has no reason in a comment above it"
# The program's messages as written, since lintian reads the program's bytes, where the
# compiler keeps parts of messages side by side. The one word it takes for a misspelling is
# nam, the name a delete or a find is given.
typos=$(cd "$source_dir" && spellintian app/*.cpp commands/*.cpp console/*.cpp console/backend/*.cpp \
  dbfile/*.cpp exchange/*.cpp model/*.cpp sync/*.cpp text/*.cpp 2>&1 | grep -v ': nam -> name$')
[ -z "$typos" ] || sc_fail "misspelt words in the program's sources: $typos"

# Installed with dpkg into a root of its own, never the system's, then removed again.
root="$SC_STATE/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The private root has no packages, so the dependencies cannot be met there. dpkg looks for
# ldconfig and start-stop-daemon in PATH, which an ordinary user's PATH leaves out.
export PATH="$PATH:/usr/sbin:/sbin"
flags=("--root=$root" --force-depends --force-script-chrootless)
[ "$(id -u)" = 0 ] || flags+=(--force-not-root)
dpkg "${flags[@]}" -i "$deb" >"$SC_STATE/dpkg.log" 2>&1 || sc_fail "dpkg -i failed: $(cat "$SC_STATE/dpkg.log")"
dpkg "${flags[@]}" -s addressbook 2>/dev/null | grep -qx 'Status: install ok installed' ||
  sc_fail "dpkg does not list the package as installed"
installed="$root/usr/bin/addressbook"

"$installed" --help >"$SC_OUT" 2>"$SC_ERR" || sc_fail "--help did not end with status 0"
grep -q '^Usage: addressbook' "$SC_OUT" || sc_fail "--help printed no usage"
grep -q 'man addressbook' "$SC_OUT" || sc_fail "--help does not point to the manual"
[ ! -s "$SC_ERR" ] || sc_fail "--help wrote to standard error"

"$installed" --version >"$SC_OUT" 2>"$SC_ERR" || sc_fail "--version did not end with status 0"
[ "$(head -n 1 "$SC_OUT")" = "addressbook $version" ] || sc_fail "--version printed $(cat "$SC_OUT")"

status=0
"$installed" --bogus >"$SC_OUT" 2>"$SC_ERR" </dev/null || status=$?
[ "$status" = 2 ] || sc_fail "a bad argument ended with status $status, not 2"
[ ! -s "$SC_OUT" ] || sc_fail "a bad argument wrote to standard output"
grep -q "unknown option '--bogus'" "$SC_ERR" || sc_fail "a bad argument is not named"
grep -q "^Try 'addressbook --help'" "$SC_ERR" || sc_fail "a bad argument does not say where help is"
: >"$SC_ERR"

sc_run '0 8x' "$installed"
sc_expect_status 0
sc_screen 2 | grep -qxF -- "$first_line" || sc_fail "the installed program shows no introduction"

# The installed manual page, compressed, through man with every groff warning on.
page="$root/usr/share/man/man1/addressbook.1.gz"
MANWIDTH=80 MANROFFOPT=-ww man -l "$page" >"$SC_OUT" 2>"$SC_ERR"
[ ! -s "$SC_ERR" ] || sc_fail "man -l of the installed page warns"
grep -qx 'OPTIONS' "$SC_OUT" || sc_fail "the installed page has no OPTIONS"
sed "s/@PROJECT_VERSION@/$version/" "$source_dir/doc/addressbook.1" | cmp -s - <(zcat "$page") ||
  sc_fail "the installed page is not doc/addressbook.1"
grep -q "^\.TH ADDRESSBOOK 1 .*\"addressbook $version\"" <(zcat "$page") ||
  sc_fail "the installed page's heading does not name version $version"
: >"$SC_ERR"

echo "note: package $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"
dpkg "${flags[@]}" -r addressbook >>"$SC_STATE/dpkg.log" 2>&1 || sc_fail "dpkg -r failed"
[ ! -e "$installed" ] || sc_fail "dpkg -r left the program behind"

sc_pass
