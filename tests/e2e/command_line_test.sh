# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The built program answers its command line before anything else: whatever standard input
# and output are, an option is answered and nothing of the address book runs.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

version=$(sed -n 's/^project(addressbook VERSION \([0-9.]*\).*/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt")

# Keys waiting on standard input must not be taken: "8x" would end a run with status 0.
run_with() {
  SC_STATUS=0
  printf '8x' | (cd "$SC_DIR" && exec "$SC_BINARY" "$@") >"$SC_OUT" 2>"$SC_ERR" || SC_STATUS=$?
}

for help in --help -h; do
  run_with "$help"
  sc_expect_status 0
  grep -q '^Usage: addressbook' "$SC_OUT" || sc_fail "$help printed no usage"
  [ ! -s "$SC_ERR" ] || sc_fail "$help wrote to standard error"
  ! grep -q $'^\f$' "$SC_OUT" || sc_fail "$help ran the address book"
done

run_with --version
sc_expect_status 0
[ "$(cat "$SC_OUT")" = "addressbook $version" ] || sc_fail "--version printed $(cat "$SC_OUT")"

for wrong in -v --Help --help=yes 'two words' ''; do
  run_with "$wrong"
  sc_expect_status 2
  [ ! -s "$SC_OUT" ] || sc_fail "the argument '$wrong' wrote to standard output"
  grep -q '^Usage: addressbook' "$SC_ERR" || sc_fail "the argument '$wrong' got no usage"
done
run_with --version --help
sc_expect_status 2
grep -q "^addressbook: --version takes no further argument" "$SC_ERR" ||
  sc_fail "an option followed by another word is not refused by name"
: >"$SC_ERR"

# Without arguments the program runs as before.
sc_run '8x'
sc_expect_status 0
[ "$(sc_screen_count)" -ge 2 ] || sc_fail "without arguments the program showed no screens"

sc_pass
