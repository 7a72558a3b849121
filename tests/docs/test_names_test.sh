#!/usr/bin/env bash
# Every GoogleTest case's name fits the line `make test` shows it on (tools/narrow.sh), so
# none loses its middle there:
#   test_names_test.sh LONGEST TEST_PROGRAM...
set -uo pipefail
longest=$1
shift
for program in "$@"; do
  listing=$("$program" --gtest_list_tests) ||
    { echo "cannot list the tests of $program" >&2; exit 2; }
  # A suite's line has no indent; each case follows indented, a parameter's value after " #".
  long=$(awk -v longest="$longest" '
    /^[^ ]/ { suite = $1; next }
    { name = suite $1; if (length(name) > longest) print "  " name " (" length(name) ")" }
  ' <<<"$listing")
  if [ -n "$long" ]; then
    echo "These names are longer than $longest characters and show cut in make test:" >&2
    echo "$long" >&2
    exit 1
  fi
done
