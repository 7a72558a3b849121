# shellcheck shell=bash
# Helpers for tests that run the program with its keys on standard input (no terminal).
#
# Each script is run as `bash script.sh <path-to-addressbook>` and starts with
#   source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"
#
#   sc_run KEYS [BINARY]   pipe the bytes of KEYS into BINARY (default: the one under test),
#                          run in the empty folder $SC_DIR; sets SC_STATUS, and the files
#                          $SC_OUT (standard output, the transcript) and $SC_ERR
#   sc_screen N            screen N of the transcript (from 1), its 25 lines
#   sc_screen_count        how many screens the transcript holds
#   sc_expect_screen N     stdin holds the expected screen from row 1 (missing rows are blank)
#   sc_rows ROW:TEXT...    prints a screen with TEXT on row ROW, every other row blank; for
#                          sc_expect_screen N < <(sc_rows ...)
#   sc_expect_status S     the last run ended with status S
#   sc_expect_file PATH HEX   the file holds exactly these bytes (hex, blanks ignored)
#   sc_fail MESSAGE / sc_pass
#
# A scratch folder $SC_STATE (with $SC_DIR inside) is removed by an EXIT trap.

set -uo pipefail
export LC_ALL=C.UTF-8

SC_BINARY=$1
[ -x "$SC_BINARY" ] || { echo "FAIL: no program at $SC_BINARY" >&2; exit 1; }
SC_BINARY=$(cd "$(dirname "$SC_BINARY")" && pwd)/$(basename "$SC_BINARY")
# The script itself, found again wherever its cases go.
SC_SCRIPT=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
SC_STATE=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-scripted.XXXXXX")
SC_DIR="$SC_STATE/work"
SC_OUT="$SC_STATE/transcript"
SC_ERR="$SC_STATE/stderr"
SC_STATUS=
mkdir -p "$SC_DIR"
trap 'rm -rf "$SC_STATE"' EXIT

sc_fail() {
  echo "FAIL: $*" >&2
  if [ -s "$SC_ERR" ]; then
    echo "--- standard error ---" >&2
    cat "$SC_ERR" >&2
  fi
  exit 1
}

sc_pass() {
  echo "PASS: $(basename "$0")"
  exit 0
}

# The end of a script of cases, each a function `case_NAME`: the case named $1 (as ctest runs
# each), or else every case in turn, each in a fresh run of the script and so a folder of its own.
sc_run_cases() {
  if [ -n "${1:-}" ]; then
    "case_$1"
    sc_pass
  fi
  local each
  for each in $(declare -F | awk '$3 ~ /^case_/ { print substr($3, 6) }'); do
    bash "$SC_SCRIPT" "$SC_BINARY" "$each" || exit 1
  done
  sc_pass
}

sc_run() {
  local keys=$1 binary=${2:-$SC_BINARY}
  printf '%s' "$keys" | (cd "$SC_DIR" && exec "$binary") >"$SC_OUT" 2>"$SC_ERR"
  SC_STATUS=${PIPESTATUS[1]}
}

# A line holding a single form feed ends each screen.
sc_screen() { awk -v want="$1" '$0 == "\f" { n++; next } n + 1 == want { print }' "$SC_OUT"; }
sc_screen_count() { grep -c $'^\f$' "$SC_OUT"; }

sc_expect_screen() {
  local number=$1 expected actual
  expected=$(sed 's/[[:space:]]*$//' | awk '{ print } END { for (i = NR; i < 25; i++) print "" }')
  actual=$(sc_screen "$number")
  if [ "$expected" != "$actual" ]; then
    diff -u --label expected --label "screen $number" <(echo "$expected") <(echo "$actual") >&2
    sc_fail "screen $number differs from the expected one"
  fi
}

sc_rows() {
  local -a rows=()
  local pair row
  for pair in "$@"; do
    row=${pair%%:*}
    rows[row]=${pair#*:}
  done
  for ((row = 1; row <= 25; row++)); do printf '%s\n' "${rows[row]-}"; done
}

sc_expect_status() {
  [ "$SC_STATUS" = "$1" ] || sc_fail "the program ended with status $SC_STATUS, not $1"
}

sc_expect_file() {
  local path=$1 expected actual
  expected=$(echo "$2" | tr -d ' \n' | tr 'A-F' 'a-f')
  [ -f "$path" ] || sc_fail "no file $path"
  actual=$(od -An -v -tx1 "$path" | tr -d ' \n')
  [ "$expected" = "$actual" ] || sc_fail "$path holds
$actual
instead of
$expected"
}
