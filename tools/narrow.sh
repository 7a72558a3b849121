#!/usr/bin/env bash
# Runs a build or ctest command with its progress lines fitted to 80 columns and ends with its
# status:
#   tools/narrow.sh COMMAND...
# A build step names its source rather than the object file CMake makes of it; a finished
# test is one line of counter, outcome and name, without ctest's padding to the longest name
# or its start lines. A name too long for the line loses its middle to "...". Every other
# line, compiler messages and a failed test's output above all, passes whole.
set -uo pipefail
"$@" 2>&1 | awk -v width="${COLUMNS_FIT:-80}" '
  function fit(prefix, text, room) {
    room = width - length(prefix)
    if (length(text) > room) {
      text = substr(text, 1, int((room - 3) / 2)) "..." \
        substr(text, length(text) - (room - 3 - int((room - 3) / 2)) + 1)
    }
    return prefix text
  }
  # Ninja: [12/130] Building CXX object tests/CMakeFiles/x.dir/console/key_test.cpp.o
  /^\[[0-9]+\/[0-9]+\] Building CXX object / {
    path = $5
    sub(/CMakeFiles\/[^\/]+\.dir\//, "", path)
    sub(/\.o$/, "", path)
    print fit($1 " Building ", path)
    fflush()
    next
  }
  /^\[[0-9]+\/[0-9]+\] (Linking|Generating|Running) / { print fit("", $0); fflush(); next }
  # ctest: 462/518 Test #467: name ......   Passed    9.64 sec
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    counter = $1
    line = $0
    sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", line)
    name = line
    sub(/ .*/, "", name)
    outcome = line
    sub(/^[^ ]+ \.* */, "", outcome)
    sub(/ +[0-9.]+ sec$/, "", outcome)
    sub(/^\*+/, "", outcome)
    if (outcome == "Passed") outcome = "ok"
    else if (outcome == "Skipped") outcome = "skip"
    else if (outcome == "Failed") outcome = "FAIL"
    print fit(sprintf("%s %-4s ", counter, outcome), name)
    fflush()
    next
  }
  /^ +Start +[0-9]+: / { next }
  # ctest lists what failed or did not run, one test a line: "	212 - name (Skipped)". The
  # skipped ones are left to the list of skips with their reasons (tests/run_ctest.sh), so
  # the heading of tests that did not run waits for one that was not skipped.
  /^The following tests did not run:$/ { held = $0; next }
  /^\t *[0-9]+ - / {
    if (held != "" && /\(Skipped\)$/) next
    if (held != "") { print held; held = "" }
    sub(/^\t */, "  ")
    print fit("", $0)
    fflush()
    next
  }
  { held = ""; print; fflush() }
'
exit "${PIPESTATUS[0]}"
