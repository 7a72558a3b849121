#!/usr/bin/env bash
# The documents, comments and tests describe this program's own behaviour and the reasons for
# its choices; none of them explains itself by another program it might resemble.
#   own_voice_test.sh SOURCE_FOLDER
set -uo pipefail
cd "$1" || exit 2

# "re\-creates" is how the manual page's source spells the word.
pattern='older (address book|program)|original program|earlier program|re(\\?-)?creates|(address book|program) it (follows|was written after)'
hits=$(grep -rniIE "$pattern" . --exclude-dir=.git --exclude-dir='build*' \
  --exclude=own_voice_test.sh)
case $? in
  0) echo "These lines speak of another program; say what this one does and why:" >&2
     echo "$hits" >&2
     exit 1 ;;
  1) exit 0 ;;
  *) exit 2 ;;
esac
