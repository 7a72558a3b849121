# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# Shell completion, run as the shells run it: bash's function called with the words of a
# command line, zsh's through a real interactive zsh on a pseudo-terminal. Both offer what the
# program's helps list, and file names where a file goes.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
completion_dir=$source_dir/completion

# A folder to complete names in: files, a folder with a blank in its name, a name like an option.
cd "$SC_DIR" || sc_fail "no folder to work in"
touch book.txt ann.vcf -- --odd.vcf
mkdir "my cards"

# shellcheck source=completion/addressbook.bash
source "$completion_dir/addressbook.bash"

# What bash's completion offers for the words given, the last being completed: sorted, one
# per line.
bash_offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _addressbook
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# expect_offers "EXPECTED|EXPECTED..." WORD...: bash offers exactly those.
expect_offers() {
  local expected=$1 actual
  shift
  actual=$(bash_offers "$@" | paste -sd '|')
  [ "$actual" = "$expected" ] ||
    sc_fail "bash completes '$*' with '$actual', not '$expected'"
}

expect_offers 'export|import|sync' addressbook ''
expect_offers 'import' addressbook im
expect_offers '--help|--version' addressbook --
expect_offers '' addressbook --version ''
expect_offers 'csv|vcard' addressbook import --format ''
expect_offers 'csv' addressbook export --format = c
expect_offers 'csv|vcard' addressbook export --format =
expect_offers '--format=vcard' addressbook import --format=v
expect_offers 'book.txt' addressbook import a.vcf --output b
expect_offers '--odd.vcf|ann.vcf|book.txt|my cards' addressbook import ann.vcf ''
expect_offers '--odd.vcf' addressbook import -- --o
expect_offers '--replace' addressbook import --rep
expect_offers 'book.txt' addressbook export --format csv b
expect_offers '' addressbook export book.txt ''
expect_offers 'book.txt' addressbook sync b
expect_offers 'my cards' addressbook sync book.txt ''
expect_offers '' addressbook sync book.txt "my cards" ''
expect_offers '' addressbook frobnicate ''

# Every option a help lists, and no other, is offered where an option may go.
options_of_help() {
  "$SC_BINARY" "$@" --help | sed -n '/^Options:$/,/^$/p' | grep '^  -' |
    sed 's/^  //; s/  .*//; s/, /\n/g' | cut -d ' ' -f 1 | LC_ALL=C sort | paste -sd '|'
}
for subcommand in export import sync; do
  listed=$(options_of_help "$subcommand")
  offered=$(bash_offers addressbook "$subcommand" - | grep -vx -- -- | paste -sd '|')
  if [ -z "$listed" ] || [ "$listed" != "$offered" ]; then
    sc_fail "$subcommand: the help lists '$listed', bash offers '$offered'"
  fi
done
listed=$(options_of_help)
offered=$(bash_offers addressbook - | paste -sd '|')
[ "$listed" = "$offered" ] || sc_fail "the help lists '$listed', bash offers '$offered'"

# zsh's completion in a real interactive zsh, where zsh is installed.
if ! command -v zsh >/dev/null 2>&1; then
  echo "SKIP: zsh's completion: zsh is not installed" >&2
  sc_pass
fi
# Where a file may go, zsh offers files beside options: no name here looks like one.
rm -- --odd.vcf
zsh_lines=()
zsh_expected=()
zsh_case() {
  zsh_expected+=("$1")
  zsh_lines+=("$2")
}
zsh_case 'export|import|sync' 'addressbook '
zsh_case '--help|--version|-h' 'addressbook -'
zsh_case '--append|--exact|--format|--help|--lossy|--output|--replace' 'addressbook import --'
# Once --append is given, --replace is not offered: they ask for opposite things.
zsh_case '--exact|--format|--help|--lossy|--output' 'addressbook import --append --'
zsh_case 'csv|vcard' 'addressbook import --format '
zsh_case 'csv|vcard' 'addressbook export --format='
zsh_case 'ann.vcf' 'addressbook import a'
zsh_case 'book.txt' 'addressbook import ann.vcf --output b'
zsh_case 'book.txt' 'addressbook sync b'
zsh_case 'my\ cards' 'addressbook sync book.txt '
for subcommand in export import sync; do
  zsh_case "$(options_of_help "$subcommand")" "addressbook $subcommand -"
done
zsh -f "$(dirname "${BASH_SOURCE[0]}")/zsh_offers.zsh" "$completion_dir" "$SC_STATE/offers" \
  "${zsh_lines[@]}" || sc_fail "zsh's completion did not end in time"
for index in "${!zsh_lines[@]}"; do
  offered=$(awk -v want="$index" '$0 == "--end--" { n++; next } n == want' "$SC_STATE/offers" |
    grep -vx -- -- | LC_ALL=C sort -u | paste -sd '|')
  [ "$offered" = "${zsh_expected[index]}" ] ||
    sc_fail "zsh completes '${zsh_lines[index]}' with '$offered', not '${zsh_expected[index]}'"
done

sc_pass
