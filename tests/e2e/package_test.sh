# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The Debian package from CPack: its files and fields, and the program it carries runs
# where the package put it.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v cpack >/dev/null 2>&1 || skip "cpack is needed"
command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is needed"

build=$(dirname "$(dirname "$SC_BINARY")")
[ -f "$build/CPackConfig.cmake" ] || sc_fail "no CPack configuration in $build"
first_line=$(head -n 1 "$(dirname "${BASH_SOURCE[0]}")/../../data/introd.txt" | tr -d '\r')

# The packaging stages its files under the output folder, away from the build folder.
(cd "$SC_STATE" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$SC_STATE/package") \
  >"$SC_STATE/cpack.log" 2>&1 || sc_fail "cpack failed: $(cat "$SC_STATE/cpack.log")"
packages=("$SC_STATE"/package/addressbook_*.deb)
if [ ${#packages[@]} != 1 ] || [ ! -f "${packages[0]}" ]; then sc_fail "cpack made no single package"; fi
deb=${packages[0]}

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=$(printf '%s\n' ./usr/bin/addressbook ./usr/share/addressbook/drives/d/tc/introd.txt \
  ./usr/share/man/man1/addressbook.1)
[ "$files" = "$expected" ] || sc_fail "the package holds
$files
instead of
$expected"
[ "$(dpkg-deb -f "$deb" Package)" = addressbook ] || sc_fail "the package is not named addressbook"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || sc_fail "the package version is not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libncursesw6' || sc_fail "the package does not depend on ncursesw"

# Unpacked: the program runs from the package's folders and finds its introduction file.
dpkg-deb -x "$deb" "$SC_STATE/unpacked" || sc_fail "dpkg-deb -x failed"
sc_run '0 8x' "$SC_STATE/unpacked/usr/bin/addressbook"
sc_expect_status 0
sc_screen 2 | grep -qxF -- "$first_line" || sc_fail "the unpacked program shows no introduction"

# Installed with dpkg into a root of its own, never the system's, then removed again.
root="$SC_STATE/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The private root has no packages, so the dependencies cannot be met there.
flags=("--root=$root" --force-depends --force-script-chrootless)
[ "$(id -u)" = 0 ] || flags+=(--force-not-root)
if dpkg "${flags[@]}" -i "$deb" >"$SC_STATE/dpkg.log" 2>&1; then
  dpkg "${flags[@]}" -s addressbook 2>/dev/null | grep -qx 'Status: install ok installed' ||
    sc_fail "dpkg does not list the package as installed"
  sc_run '0 8x' "$root/usr/bin/addressbook"
  sc_expect_status 0
  sc_screen 2 | grep -qxF -- "$first_line" || sc_fail "the installed program shows no introduction"
  dpkg "${flags[@]}" -r addressbook >>"$SC_STATE/dpkg.log" 2>&1 || sc_fail "dpkg -r failed"
  [ ! -e "$root/usr/bin/addressbook" ] || sc_fail "dpkg -r left the program behind"
elif [ "$(id -u)" = 0 ]; then
  sc_fail "dpkg -i failed: $(cat "$SC_STATE/dpkg.log")"
else
  echo "note: dpkg -i into a private root needs root here; checked the unpacked files only"
fi

sc_pass
