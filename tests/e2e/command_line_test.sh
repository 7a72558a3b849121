# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The built program answers its command line before anything else: whatever standard input
# and output are, an option is answered and nothing of the address book runs.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

source_dir=$(dirname "${BASH_SOURCE[0]}")/../..
version=$(sed -n 's/^project(addressbook VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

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

# The version from the build, and the copyright as the licence states it.
run_with --version
sc_expect_status 0
[ "$(head -n 1 "$SC_OUT")" = "addressbook $version" ] || sc_fail "--version printed $(cat "$SC_OUT")"
[ "$(sed -n 2p "$SC_OUT")" = "$(grep -m 1 '^Copyright' "$source_dir/LICENSE")" ] ||
  sc_fail "--version does not give the licence's copyright line"
grep -q '^License MIT' "$SC_OUT" || sc_fail "--version names no licence"

# A usage error: the reason and where the help is, on standard error alone, status 2.
while IFS='|' read -r reason try words; do
  # shellcheck disable=SC2086 # the words of the command line are split on purpose
  run_with $words
  sc_expect_status 2
  [ ! -s "$SC_OUT" ] || sc_fail "'$words' wrote to standard output"
  expected=$(printf "addressbook: %s\nTry 'addressbook %s--help' for more information." \
    "$reason" "$try")
  [ "$(cat "$SC_ERR")" = "$expected" ] || sc_fail "'$words' was refused with $(cat "$SC_ERR")"
done <<'CASES'
unknown option '-v'||-v
unknown option '--Help'||--Help
unknown option '--help=yes'||--help=yes
unknown subcommand 'people.txt'||people.txt
extra operand '--help'||--version --help
unknown option '--bogus'|export |export --bogus book.txt
unknown option '--bogus'|import |import --bogus a.vcf
unknown option '--bogus'|sync |sync --bogus book.txt cards
extra operand 'more'|sync |sync book.txt cards more
CASES
: >"$SC_ERR"

# A subcommand's standard input that cannot be read is no empty file: the reason is said.
mkdir "$SC_STATE/folder"
SC_STATUS=0
(cd "$SC_DIR" && exec "$SC_BINARY" import -) <"$SC_STATE/folder" >"$SC_OUT" 2>"$SC_ERR" ||
  SC_STATUS=$?
sc_expect_status 2
[ "$(cat "$SC_ERR")" = "addressbook: cannot read standard input: Is a directory" ] ||
  sc_fail "import - from a folder did not say why standard input could not be read"

# A sync whose working folder was removed under it ends in words, not in an abort.
mkdir "$SC_STATE/gone"
SC_STATUS=0
(cd "$SC_STATE/gone" && rmdir "$SC_STATE/gone" && exec "$SC_BINARY" sync book.txt "$SC_DIR/cards") \
  </dev/null >"$SC_OUT" 2>"$SC_ERR" || SC_STATUS=$?
sc_expect_status 2
if [ "$(wc -l <"$SC_ERR")" != 1 ] || ! grep -q '^addressbook: .*; nothing was written$' "$SC_ERR"; then
  sc_fail "a sync without its working folder did not end with one line that says so"
fi

# An answer or a report that cannot be written is a failure, whatever else went well.
printf 'Ann\tHill\t5551234\r\n' >"$SC_DIR/book.txt"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n' >"$SC_DIR/ann.vcf"
while IFS='|' read -r redirect words; do
  SC_STATUS=0
  # shellcheck disable=SC2086 # the words of the command line are split on purpose
  (cd "$SC_DIR" && case $redirect in
    out) exec "$SC_BINARY" $words </dev/null >/dev/full 2>"$SC_ERR" ;;
    err) exec "$SC_BINARY" $words </dev/null >"$SC_OUT" 2>/dev/full ;;
  esac) || SC_STATUS=$?
  [ "$SC_STATUS" = 2 ] || sc_fail "'$words' with standard $redirect full ended with status $SC_STATUS"
  if [ "$redirect" = out ]; then
    grep -qx 'addressbook: cannot write standard output: No space left on device' "$SC_ERR" ||
      sc_fail "'$words' did not say why standard output could not be written"
  fi
done <<'CASES'
out|--help
out|--version
out|export book.txt
out|import ann.vcf
out|sync --help
err|sync book.txt cards
err|import ann.vcf --output new.txt
err|--bogus
CASES
: >"$SC_ERR"

# Without arguments the program runs as before.
sc_run '8x'
sc_expect_status 0
[ "$(sc_screen_count)" -ge 2 ] || sc_fail "without arguments the program showed no screens"

sc_pass
