#!/usr/bin/env bash
# Runs ctest in a build folder in 80 columns (tools/narrow.sh), then lists every skipped test
# with the reason it gave, and ends with ctest's status:
#   tests/run_ctest.sh BUILD_FOLDER CTEST_ARGUMENT...
# A GoogleTest case gives its reason as GTEST_SKIP() << "reason"; a script prints a line
# "SKIP: reason" and ends with status 77.
set -uo pipefail
build=$1
shift
here=$(dirname "${BASH_SOURCE[0]}")
results="$build/Testing/Temporary/ctest_output.log"
mkdir -p "$(dirname "$results")"

"$here/../tools/narrow.sh" ctest --test-dir "$build" --output-log "$results" "$@"
status=$?

# ctest's own log holds every test's output; a test skipped by its status reads as passed
# there, so the skipped names come from ctest's report.
skipped=$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .*\*\*\*Skipped .*/\1/p' "$results" | sort)
if [ -n "$skipped" ]; then
  echo
  echo "Skipped, and why:"
  awk -v names="$skipped" -v width=80 '
    BEGIN { count = split(names, list, "\n"); for (i = 1; i <= count; i++) wanted[list[i]] = 1 }
    /^[0-9]+\/[0-9]+ Test: / { name = $3; reason = ""; inside = 0; next }
    /^Output:$/ { inside = 1; next }
    /^<end of output>$/ {
      inside = 0
      if (name in wanted) reasons[name] = reason == "" ? "(no reason given)" : reason
      next
    }
    !inside { next }
    after_skipped { reason = $0; after_skipped = 0; next }
    /: Skipped$/ { after_skipped = 1; next }
    /^SKIP: / && reason == "" { reason = substr($0, 7) }
    END {
      for (i = 1; i <= count; i++) {
        line = "  " list[i] ": " reasons[list[i]]
        if (length(line) > width) {
          print "  " list[i]
          line = "      " reasons[list[i]]
        }
        print line
      }
    }' "$build/Testing/Temporary/LastTest.log"
fi
exit "$status"
