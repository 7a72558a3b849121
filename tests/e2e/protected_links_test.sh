#!/usr/bin/env bash
# The kernel's guards of folders others may write, fs.protected_symlinks, protected_hardlinks,
# protected_regular and protected_fifos, each off and on: the cases of save_users_test.sh in
# which nobody plants a link, a dangling link, a file all may write, a FIFO or a hard link to a
# file of root's all hold at every setting, as the program's own refusals lean on none of them.
# Each setting holds for the whole machine, so it is changed for its case alone and put back
# by a trap, and ctest runs these cases with no test beside them:
# e2e: run alone
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
binary=$1

[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to change the kernel's settings"; exit 77; }
for name in symlinks hardlinks regular fifos; do
  setting=/proc/sys/fs/protected_$name
  [ -r "$setting" ] || { echo "SKIP: this kernel has no $setting"; exit 77; }
  # Writing the value it has changes nothing, and tells whether it may be changed.
  value=$(cat "$setting")
  { echo "$value" >"$setting"; } 2>/dev/null ||
    { echo "SKIP: $setting cannot be changed here"; exit 77; }
done

changed='' kept=''
trap '[ -n "$changed" ] && echo "$kept" >"$changed"' EXIT
trap 'exit 1' TERM INT HUP

# Runs the cases of save_users_test.sh named after $1 with fs.protected_$1 at each of the
# values $2, then puts the setting back.
at_each_setting() {
  local name=$1 values=$2 value each status
  shift 2
  changed=/proc/sys/fs/protected_$name
  kept=$(cat "$changed")
  for value in $values; do
    echo "$value" >"$changed" || { echo "FAIL: cannot set $changed to $value" >&2; exit 1; }
    for each in "$@"; do
      bash "$here/save_users_test.sh" "$binary" "$each"
      status=$?
      [ "$status" -eq 0 ] || {
        echo "FAIL: case $each with fs.protected_$name at $value (status $status)" >&2
        exit "$status"
      }
    done
  done
  echo "$kept" >"$changed"
  changed=
}

case_symlinks() { at_each_setting symlinks "0 1" planted_link; }
case_hardlinks() { at_each_setting hardlinks "0 1" hard_link; }
case_regular() { at_each_setting regular "0 1 2" planted_link planted_state; }
case_fifos() { at_each_setting fifos "0 1 2" planted_fifo; }

if [ -n "${2:-}" ]; then
  declare -F "case_$2" >/dev/null || { echo "FAIL: no case $2" >&2; exit 1; }
  "case_$2"
else
  for each in $(declare -F | awk '$3 ~ /^case_/ { print substr($3, 6) }'); do "case_$each"; done
fi
echo "PASS: $(basename "$0")"
