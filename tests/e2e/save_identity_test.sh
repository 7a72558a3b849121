# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# A save keeps the file it writes: its owner, group and permissions, its other names, and a
# file in a folder the user cannot write. Run as root, with the user nobody as the second user.
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"

[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to make files of two users"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: no setpriv"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "SKIP: no user nobody"; exit 77; }
user=$(id -u nobody)
group=$(id -g nobody)
chmod 755 "$SC_STATE" "$SC_DIR"
cd "$SC_DIR" || sc_fail "no folder"

old=$'Old\tFile\t1\r\n'
records=$'Ann\tHill\t5551234567\r\n'
printf '%s' "$records" >records.txt
chmod 644 records.txt

# Loads records.txt and saves it to $1 with answer $2, as the user that follows (root when none).
save_as() {
  local path=$1 answer=$2
  shift 2
  printf '7%s\nx8y%s\n%s\nx8x' "$SC_DIR/records.txt" "$path" "$answer" |
    "$@" "$SC_BINARY" >"$SC_OUT" 2>"$SC_ERR"
}
as_nobody=(setpriv --reuid="$user" --regid="$group" --clear-groups)

expect() {
  local path=$1 bytes=$2 identity=$3 what=$4
  printf '%s' "$bytes" | cmp -s - "$path" || sc_fail "$what: the file holds $(cat -A "$path")"
  [ "$(stat -c '%u:%g %a %h' "$path")" = "$identity" ] ||
    sc_fail "$what: owner, group, mode and links are $(stat -c '%u:%g %a %h' "$path"), not $identity"
  [ -z "$(find "$(dirname "$path")" -name '.addressbook-save-*')" ] || sc_fail "$what: a new file is left"
}

for answer in w a; do
  expected=$records
  [ "$answer" = a ] && expected=$old$records

  # Root saving another user's file leaves it theirs.
  printf '%s' "$old" >theirs.txt
  chown "$user:$group" theirs.txt
  chmod 640 theirs.txt
  save_as "$SC_DIR/theirs.txt" "$answer"
  expect theirs.txt "$expected" "$user:$group 640 1" "$answer, root saving a user's file"

  # A file with a second name is written where it stands: both names show the records.
  printf '%s' "$old" >linked.txt
  rm -f second-name.txt
  ln linked.txt second-name.txt
  save_as "$SC_DIR/linked.txt" "$answer"
  expect second-name.txt "$expected" "0:0 644 2" "$answer, a file with two names"

  # The user's own file in a folder only root may write.
  mkdir -p closed
  printf '%s' "$old" >closed/own.txt
  chown "$user:$group" closed/own.txt
  save_as "$SC_DIR/closed/own.txt" "$answer" "${as_nobody[@]}"
  expect closed/own.txt "$expected" "$user:$group 644 1" "$answer, a writable file in a closed folder"
  save_as "$SC_DIR/closed/new.txt" "$answer" "${as_nobody[@]}"
  grep -q "Error opening file! Can't save database" "$SC_OUT" ||
    sc_fail "$answer: a new file in a closed folder was not refused"
  [ ! -e closed/new.txt ] || sc_fail "$answer: a new file appeared in a closed folder"

  # In the user's own folder, a file of root's that anyone may write, and a file of a group
  # the user is not in: a new file could not have that owner or group, so they are written
  # in place and keep them.
  mkdir -p open
  chown "$user:$group" open
  printf '%s' "$old" >open/roots.txt
  chmod 666 open/roots.txt
  save_as "$SC_DIR/open/roots.txt" "$answer" "${as_nobody[@]}"
  expect open/roots.txt "$expected" "0:0 666 1" "$answer, root's file in the user's folder"
  printf '%s' "$old" >open/group.txt
  chown "$user:0" open/group.txt
  chmod 664 open/group.txt
  save_as "$SC_DIR/open/group.txt" "$answer" "${as_nobody[@]}"
  expect open/group.txt "$expected" "$user:0 664 1" "$answer, a file of another group"
  # Its own file there is replaced, and stays its own.
  printf '%s' "$old" >open/mine.txt
  chown "$user:$group" open/mine.txt
  chmod 600 open/mine.txt
  save_as "$SC_DIR/open/mine.txt" "$answer" "${as_nobody[@]}"
  expect open/mine.txt "$expected" "$user:$group 600 1" "$answer, the user's own file"
done

sc_pass
