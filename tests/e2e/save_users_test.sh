# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The cases and their helpers are called by name.
# shellcheck disable=SC2317
# Saves as root beside a second local user, nobody, who tries to read, redirect or block them:
# each case is a test of its own (`bash save_users_test.sh PROGRAM [CASE]`).
source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to make files of two users"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: no setpriv"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "SKIP: no user nobody"; exit 77; }
user=$(id -u nobody)
group=$(id -g nobody)
as_nobody=(setpriv --reuid="$user" --regid="$group" --clear-groups)
# A python3 that nobody may run too: root's own may live in a folder closed to others.
python=
for candidate in /usr/bin/python3 "$(command -v python3)"; do
  "${as_nobody[@]}" "$candidate" -c '' 2>/dev/null && { python=$candidate; break; }
done
[ -n "$python" ] || { echo "SKIP: no python3 that nobody may run"; exit 77; }
chmod 755 "$SC_STATE" "$SC_DIR"
# nobody reads its helpers from here: the source tree may be closed to other users.
helper_dir=$SC_STATE/helpers
mkdir -m 755 "$helper_dir" && install -m 644 "$here/inotify_reader.py" "$here/hold_locks.py" \
  "$helper_dir/" || sc_fail "cannot copy the helpers"
# Helpers left running by a failed case are ended with it.
helpers=()
trap 'kill "${helpers[@]}" 2>/dev/null; rm -rf "$SC_STATE"' EXIT
cd "$SC_DIR" || sc_fail "no folder"
umask 022

old=$'Old\tFile\t1\r\n'
records=$'Ann\tHill\t5551234567\r\n'
printf '%s' "$records" >records.txt
printf 'BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:5551234567\r\nEND:VCARD\r\n' >card.vcf
chmod 644 records.txt card.vcf

# Loads records.txt and saves it to $1 with answer $2, as the user that follows (root when none).
save_as() {
  local path=$1 answer=$2
  shift 2
  printf '7%s\nx8y%s\n%s\nx8x' "$SC_DIR/records.txt" "$path" "$answer" |
    timeout 60 "$@" "$SC_BINARY" >"$SC_OUT" 2>"$SC_ERR"
}

expect_bytes() {
  printf '%s' "$2" | cmp -s - "$1" || sc_fail "$3: $1 holds $(cat -A "$1" 2>&1)"
}

# Until file $1 exists and holds text $2, or fails after a generous while.
wait_for() {
  local i
  for ((i = 0; i < 1500; i++)); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.02
  done
  sc_fail "no '$2' in $1: $(cat "$1" 2>&1)"
}

# A user watching the folder with inotify opens every file that appears there, at once: not
# one byte of a private book reaches it, in a folder others may read or in one all may write.
# Where strace may trace, each change of permissions waits 20 ms first, so a new file that
# was open to others until then is found every time, however busy the machine.
case_private_book_unread() {
  local slow=()
  if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
    export ASAN_OPTIONS=detect_leaks=0  # leak checks cannot run under a tracer
    slow=(strace -f -o /dev/null -e trace=fchmod -e inject=fchmod:delay_enter=20000)
  fi
  local folder
  for folder in home sticky; do
    mkdir "$folder"
    [ "$folder" = sticky ] && chmod 1777 "$folder"
    printf '%s' "$old" >"$folder/book.txt"
    chmod 600 "$folder/book.txt"
    "${as_nobody[@]}" "$python" "$helper_dir/inotify_reader.py" "$folder" >"$folder.read" 2>&1 &
    local reader=$!
    helpers+=("$reader")
    wait_for "$folder.read" watching
    local i answer
    for ((i = 0; i < 50; i++)); do
      answer=a
      [ $((i % 2)) -eq 0 ] && answer=w
      save_as "$SC_DIR/$folder/book.txt" "$answer" "${slow[@]}" || sc_fail "$folder: save $i failed"
    done
    kill -TERM "$reader"
    wait "$reader"
    wait_for "$folder.read" "^opened"
    grep -q "^opened 0 files, read 0 bytes" "$folder.read" ||
      sc_fail "$folder: a reader of the folder got at the book: $(tail -1 "$folder.read")"
    [ "$(stat -c %a "$folder/book.txt")" = 600 ] || sc_fail "$folder: the book is no longer 600"
  done
}

# A link or a file nobody planted in a folder that is sticky and writable by all is refused by
# a save, an import and a sync, as the system refuses them for an ordinary open; the file a
# link points to, or would make, stays as it is, and the sync writes no card and no state.
case_planted_link() {
  # A sticky folder all may write, one without the sticky bit, and a group's folder.
  local mode
  for mode in 1777 777 2770; do
    rm -rf shared private cards
    planted_in "$mode"
  done
}

planted_in() {
  mkdir -m "$1" shared
  chgrp "$group" shared
  mkdir private
  mkdir -m 700 cards
  printf '%s' "$old" >private/own.txt
  chmod 600 private/own.txt
  "${as_nobody[@]}" ln -s "$SC_DIR/private/own.txt" shared/shared.txt
  "${as_nobody[@]}" ln -s "$SC_DIR/private/made.txt" shared/dangling.txt
  # A file made in advance, open to nobody, for root's records to land in.
  "${as_nobody[@]}" bash -c 'umask 0 && : >shared/planted.txt'
  local link answer
  for link in shared dangling planted; do
    for answer in w a; do
      save_as "$SC_DIR/shared/$link.txt" "$answer"
      grep -q "Error opening file! Can't save database" "$SC_OUT" ||
        sc_fail "$1, $answer: a save to nobody's $link.txt was not refused"
    done
    "$SC_BINARY" import card.vcf --output "shared/$link.txt" --replace >/dev/null 2>"$SC_ERR"
    [ $? -eq 2 ] || sc_fail "$1: an import to nobody's $link.txt did not end with status 2"
    "$SC_BINARY" sync "shared/$link.txt" cards >/dev/null 2>"$SC_ERR"
    [ $? -eq 2 ] || sc_fail "$1: a sync of nobody's $link.txt did not end with status 2"
  done
  expect_bytes private/own.txt "$old" "a planted link"
  [ "$(ls -A private)" = own.txt ] && [ -z "$(ls -A cards)" ] ||
    sc_fail "$1: a sync of a planted file wrote $(ls -A cards private)"
  [ ! -e private/made.txt ] || sc_fail "$1: a dangling planted link made its target"
  [ ! -s shared/planted.txt ] || sc_fail "$1: root's records went into nobody's planted file"
  [ "$(stat -c '%U %a' private/own.txt)" = "root 600" ] || sc_fail "the linked file changed hands"
  # Root's own link there is followed.
  ln -s "$SC_DIR/private/own.txt" shared/mine.txt
  save_as "$SC_DIR/shared/mine.txt" w || sc_fail "$1: a save through root's own link failed"
  expect_bytes private/own.txt "$records" "root's own link"
}

# A FIFO nobody planted, as the book or as the sync's state, in a sticky folder all may write
# and in a group's: refused at once, never opened to wait for a writer or a reader.
case_planted_fifo() {
  local mode answer
  for mode in 1777 2770; do
    rm -rf shared cards
    mkdir -m "$mode" shared
    chgrp "$group" shared
    "${as_nobody[@]}" mkfifo -m 666 shared/book.txt
    for answer in w a; do
      save_as "$SC_DIR/shared/book.txt" "$answer" || sc_fail "$mode, $answer: the save did not end"
      grep -q "Error opening file! Can't save database" "$SC_OUT" ||
        sc_fail "$mode, $answer: a save onto nobody's FIFO was not refused"
    done
    timeout 60 "$SC_BINARY" import card.vcf --output shared/book.txt --append >/dev/null 2>"$SC_ERR"
    [ $? -eq 2 ] || sc_fail "$mode: an import onto nobody's FIFO did not end with status 2"
    mkdir -m 700 cards
    timeout 60 "$SC_BINARY" sync shared/book.txt cards >/dev/null 2>"$SC_ERR"
    [ $? -eq 2 ] || sc_fail "$mode: a sync of nobody's FIFO did not end with status 2"
    rm -f shared/book.txt
    printf '%s' "$records" >shared/book.txt
    "${as_nobody[@]}" mkfifo -m 666 shared/.book.txt.sync
    timeout 60 "$SC_BINARY" sync shared/book.txt cards >/dev/null 2>"$SC_ERR"
    [ $? -eq 2 ] || sc_fail "$mode: a sync with nobody's FIFO as its state did not end with status 2"
    grep -q "cannot be trusted; nothing was written (remove it" "$SC_ERR" ||
      sc_fail "$mode: the sync did not say what to do: $(cat "$SC_ERR")"
    [ -z "$(ls cards)" ] || sc_fail "$mode: cards were written"
  done
}

case_locks_of_others() {
  mkdir -m 1777 shared
  printf '%s' "$old" >shared/book.txt
  chmod 644 shared/book.txt
  local guess="$SC_DIR/runtime-guess"
  mkdir -m 777 "$guess"
  chown "$user:$group" "$guess"
  local folder_id
  folder_id=$(stat -c '%d-%i' shared)
  local name made=()
  for name in .addressbook-save-lock .addressbook-lock book.txt.lock .book.txt.lock \
    .addressbook-save-0000000000000000 "folder-$folder_id"; do
    "${as_nobody[@]}" touch "shared/$name"
    made+=("shared/$name")
  done
  "${as_nobody[@]}" mkdir -p "$guess/addressbook-save-locks"
  "${as_nobody[@]}" touch "$guess/addressbook-save-locks/folder-$folder_id"
  "${as_nobody[@]}" "$python" "$helper_dir/hold_locks.py" "$guess/held" 0 shared shared/book.txt \
    "${made[@]}" "$guess" "$guess/addressbook-save-locks" \
    "$guess/addressbook-save-locks/folder-$folder_id" &
  local holder=$!
  helpers+=("$holder")
  wait_for "$guess/held" "book.txt: read lock"
  grep -q "shared: flock" "$guess/held" || sc_fail "nobody could not lock the folder"

  local answer
  for answer in a w; do
    XDG_RUNTIME_DIR=$guess save_as "$SC_DIR/shared/book.txt" "$answer" ||
      sc_fail "$answer: a save did not end while nobody held its locks"
    ! grep -q "Another program is saving there!" "$SC_OUT" ||
      sc_fail "$answer: nobody's locks made the save give up"
  done
  expect_bytes shared/book.txt "$records" "w after a, nobody holding every lock"
  XDG_RUNTIME_DIR=$guess timeout 60 "$SC_BINARY" import card.vcf --output shared/book.txt \
    --append >/dev/null 2>"$SC_ERR" || sc_fail "an import did not save while nobody held its locks"
  expect_bytes shared/book.txt "$records$records" "import, nobody holding every lock"
  kill -0 "$holder" 2>/dev/null || sc_fail "nobody let go of its locks before the saves ended"
  kill "$holder"
  wait "$holder" 2>/dev/null
}

# Two appends at once where the users may write the book but not the folder, nor read it, so
# it is written in place: both sets of records arrive, from one user and from two who share the
# book through a group. Each write waits half a second, so the other save has read the old
# length by then unless it waits its turn.
case_appends_in_closed_folder() {
  command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null ||
    { echo "SKIP: strace may not trace here"; exit 77; }
  export ASAN_OPTIONS=detect_leaks=0  # leak checks cannot run under a tracer
  mkdir -m 711 closed
  printf 'P%d\tQ\t%d\r\n' 1 1 2 2 >first.txt
  printf 'R%d\tS\t%d\r\n' 1 1 2 2 >second.txt
  chmod 644 first.txt second.txt
  local slow=(strace -f -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=500000)
  local other=(setpriv --reuid=$((user - 1)) --regid="$group" --clear-groups)
  local round second_user
  for round in 1 2 3 4; do
    printf '%s' "$old" >closed/book.txt
    second_user=("${as_nobody[@]}")
    if [ "$round" -gt 2 ]; then
      chown "0:$group" closed/book.txt
      chmod 660 closed/book.txt
      second_user=("${other[@]}")
    else
      chown "$user:$group" closed/book.txt
      chmod 644 closed/book.txt
    fi
    printf '7%s\nx8y%s\na\n' "$SC_DIR/first.txt" "$SC_DIR/closed/book.txt" |
      timeout 60 "${slow[@]}" "${as_nobody[@]}" "$SC_BINARY" >first.out 2>&1 &
    local one=$!
    printf '7%s\nx8y%s\na\n' "$SC_DIR/second.txt" "$SC_DIR/closed/book.txt" |
      timeout 60 "${slow[@]}" "${second_user[@]}" "$SC_BINARY" >second.out 2>&1 &
    local two=$!
    wait "$one" || sc_fail "round $round: the first of two appends failed: $(cat first.out)"
    wait "$two" || sc_fail "round $round: the second of two appends failed: $(cat second.out)"
    printf '%s' "$old" | cat - first.txt second.txt | cmp -s - closed/book.txt ||
      printf '%s' "$old" | cat - second.txt first.txt | cmp -s - closed/book.txt ||
      sc_fail "round $round: two appends at once lost records: $(cat -A closed/book.txt)"
  done
}

# A replaced book keeps its access list and extended attributes: nobody may still write it,
# its group still only read it, and its note is still there.
case_acl_and_attributes() {
  command -v setfacl >/dev/null && command -v setfattr >/dev/null ||
    { echo "SKIP: no setfacl or setfattr"; exit 77; }
  mkdir open
  printf '%s' "$old" >open/book.txt
  chmod 640 open/book.txt
  { setfacl -m "u:nobody:rw" open/book.txt && setfattr -n user.note -v kept open/book.txt; } ||
    { echo "SKIP: the file system keeps no access lists or attributes of users"; exit 77; }
  local list attributes inode
  list=$(getfacl -cp open/book.txt)
  attributes=$(getfattr -d -m - open/book.txt)
  local answer
  for answer in w a; do
    inode=$(stat -c %i open/book.txt)
    save_as "$SC_DIR/open/book.txt" "$answer" || sc_fail "$answer: the save failed"
    [ "$(stat -c %i open/book.txt)" != "$inode" ] || sc_fail "$answer: the book was not replaced"
    [ "$(getfacl -cp open/book.txt)" = "$list" ] ||
      sc_fail "$answer: the access list is now $(getfacl -cp open/book.txt)"
    [ "$(getfattr -d -m - open/book.txt)" = "$attributes" ] ||
      sc_fail "$answer: the attributes are now $(getfattr -d -m - open/book.txt)"
    getfacl -cp open/book.txt | grep -qx 'group::r--' || sc_fail "$answer: the group may write"
    "${as_nobody[@]}" test -w open/book.txt || sc_fail "$answer: nobody may no longer write"
  done
}

# Dead save files of another user stay, whoever saves; a load or an export removes nothing;
# a save removes only the user's own dead ones.
case_others_save_files() {
  mkdir -m 1777 shared
  printf '%s' "$old" >shared/book.txt
  "${as_nobody[@]}" bash -c 'for ((i = 0; i < 100; i++)); do
      printf "Ann\tHi" >"shared/.addressbook-save-$(printf %016x "$i")"; done'
  printf 'Ann\tHi' >shared/.addressbook-save-ffffffffffffffff
  count() { find shared -name '.addressbook-save-*' -user "$1" | wc -l; }
  printf '7%s\nx8x' "$SC_DIR/shared/book.txt" | "$SC_BINARY" >/dev/null 2>&1
  "$SC_BINARY" export shared/book.txt >/dev/null 2>&1 || sc_fail "the export failed"
  [ "$(count root)" -eq 1 ] && [ "$(count nobody)" -eq 100 ] ||
    sc_fail "a load or an export removed save files"
  save_as "$SC_DIR/shared/book.txt" a || sc_fail "root's save failed"
  [ "$(count root)" -eq 0 ] || sc_fail "root's save left its own dead save file"
  [ "$(count nobody)" -eq 100 ] || sc_fail "root's save removed nobody's files: $(count nobody) left"
  "${as_nobody[@]}" "$SC_BINARY" import card.vcf --output shared/new.txt >/dev/null 2>&1 ||
    sc_fail "nobody's import failed"
  [ "$(count nobody)" -eq 0 ] || sc_fail "nobody's save left its own dead save files"
}

# New books, by key 8 or by an import, are their user's alone; an existing book keeps its mode.
case_new_books() {
  mkdir -m 777 open
  save_as "$SC_DIR/open/saved.txt" w || sc_fail "key 8 failed"
  "$SC_BINARY" import card.vcf --output open/imported.txt || sc_fail "the import failed"
  (umask 0 && save_as "$SC_DIR/open/nobodys.txt" a "${as_nobody[@]}") || sc_fail "nobody's save failed"
  printf '%s' "$old" >open/kept.txt
  chmod 664 open/kept.txt
  save_as "$SC_DIR/open/kept.txt" w || sc_fail "the save of an existing book failed"
  local book expected
  for book in saved:root imported:root nobodys:nobody kept:root; do
    expected="${book#*:} 600"
    [ "${book%:*}" = kept ] && expected="root 664"
    [ "$(stat -c '%U %a' "open/${book%:*}.txt")" = "$expected" ] ||
      sc_fail "${book%:*}.txt is $(stat -c '%U %a' "open/${book%:*}.txt"), not $expected"
  done
}


# A reader of a group's book holds every lock it can take on the book and its folder while its
# two writers, root and nobody, append at once: not one record goes missing, and no save waits
# in vain.
case_reader_keeps_no_turn() {
  id daemon >/dev/null 2>&1 || { echo "SKIP: no user daemon to read the book"; exit 77; }
  local as_reader=(setpriv --reuid="$(id -u daemon)" --regid="$(id -g daemon)" --clear-groups)
  mkdir -m 2775 group
  chgrp "$group" group
  : >group/book.txt
  chgrp "$group" group/book.txt
  chmod 664 group/book.txt
  printf 'Nob\tDale\t2\r\n' >nob.txt
  chmod 644 nob.txt
  # The reader says where it is in a folder of its own.
  mkdir -m 777 "$SC_STATE/reader"
  "${as_reader[@]}" "$python" "$helper_dir/hold_locks.py" "$SC_STATE/reader/held" 0 \
    "$SC_DIR/group/book.txt" "$SC_DIR/group" >"$SC_STATE/reader/log" 2>&1 &
  helpers+=("$!")
  wait_for "$SC_STATE/reader/held" "book.txt: read lock"
  # Each loads its record with key 7 and appends it with key 8, as a user at the menu does.
  local round rounds=100
  for ((round = 0; round < rounds; round++)); do
    printf '7%s\nx8y%s\na\nx8x' "$SC_DIR/records.txt" "$SC_DIR/group/book.txt" |
      "$SC_BINARY" >"$SC_OUT.root" 2>&1 &
    local first=$!
    printf '7%s\nx8y%s\na\nx8x' "$SC_DIR/nob.txt" "$SC_DIR/group/book.txt" |
      "${as_nobody[@]}" "$SC_BINARY" >"$SC_OUT.nobody" 2>&1 ||
      sc_fail "nobody's append $round failed"
    wait "$first" || sc_fail "root's append $round failed"
  done
  [ "$(grep -c '^Ann' group/book.txt)" -eq "$rounds" ] && [ "$(grep -c '^Nob' group/book.txt)" -eq "$rounds" ] ||
    sc_fail "records went missing: $(grep -c '^Ann' group/book.txt) and $(grep -c '^Nob' group/book.txt) of $rounds"
  [ "$(stat -c '%a %G' group/.book.txt.lock)" = "660 $(id -gn nobody)" ] ||
    sc_fail "the turn file opens to readers: $(stat -c '%a %G' group/.book.txt.lock)"
}

# The same with a sync as one of the two writers: each round the reader locks the book as it
# now is, root removes a card, and root's sync (which takes that record out of the book and
# writes a card for nobody's last) runs while nobody appends a record with key 8. After every
# round the book holds exactly what both writers left it.
case_reader_keeps_no_turn_for_sync() {
  id daemon >/dev/null 2>&1 || { echo "SKIP: no user daemon to read the book"; exit 77; }
  local as_reader=(setpriv --reuid="$(id -u daemon)" --regid="$(id -g daemon)" --clear-groups)
  mkdir -m 2775 group
  chgrp "$group" group
  printf '%s' "$records" >group/book.txt
  chgrp "$group" group/book.txt
  chmod 664 group/book.txt
  mkdir -m 700 cards
  "$SC_BINARY" sync group/book.txt cards >"$SC_OUT" 2>&1 || sc_fail "the first sync failed: $(cat "$SC_OUT")"
  mkdir -m 777 "$SC_STATE/reader"
  local round rounds=100 reader=
  for ((round = 1; round <= rounds; round++)); do
    [ -n "$reader" ] && { kill "$reader"; wait "$reader" 2>/dev/null; }
    rm -f "$SC_STATE/reader/held"
    "${as_reader[@]}" "$python" "$helper_dir/hold_locks.py" "$SC_STATE/reader/held" 0 \
      "$SC_DIR/group/book.txt" "$SC_DIR/group" >"$SC_STATE/reader/log" 2>&1 &
    reader=$!
    helpers+=("$reader")
    wait_for "$SC_STATE/reader/held" "book.txt: read lock"
    if [ "$round" -gt 2 ]; then
      rm "$(grep -l "^FN:Nob$((round - 2))"$'\r' cards/*.vcf)" ||
        sc_fail "round $round: no card of Nob$((round - 2))"
    fi
    printf 'Nob%d\tDale\t%d\r\n' "$round" "$round" >nob.txt
    "$SC_BINARY" sync group/book.txt cards >"$SC_OUT.sync" 2>&1 &
    local sync=$!
    printf '7%s\nx8y%s\na\nx8x' "$SC_DIR/nob.txt" "$SC_DIR/group/book.txt" |
      "${as_nobody[@]}" "$SC_BINARY" >"$SC_OUT.nobody" 2>&1
    local saved=$?
    wait "$sync" || sc_fail "round $round: the sync failed: $(cat "$SC_OUT.sync")"
    [ "$saved" -eq 0 ] || sc_fail "round $round: nobody's append failed"
    ! grep -q "Another program is saving there" "$SC_OUT.nobody" ||
      sc_fail "round $round: nobody's append found no turn"
    local expected
    expected=$(printf '%s\n' Ann "Nob$round" $([ "$round" -gt 1 ] && echo "Nob$((round - 1))") | sort)
    [ "$(cut -f1 group/book.txt | sort)" = "$expected" ] ||
      sc_fail "round $round: the book holds $(cut -f1 group/book.txt | tr '\n' ' ')"
  done
}

# In a group's folder, a state file another member made, or one all may write, is not trusted:
# the sync stops with status 2, says to remove it, and writes nothing into it.
case_planted_state() {
  mkdir -m 2770 group
  chgrp "$group" group
  mkdir -m 700 cards
  printf '%s' "$records" >group/book.txt
  chmod 600 group/book.txt
  "${as_nobody[@]}" bash -c 'umask 0 && : >group/.book.txt.sync'
  "$SC_BINARY" sync group/book.txt cards >"$SC_OUT" 2>"$SC_ERR"
  local status=$?
  [ "$status" -eq 2 ] || sc_fail "a sync with nobody's state ended with status $status"
  grep -q "cannot be trusted; nothing was written (remove it" "$SC_ERR" ||
    sc_fail "the sync did not say what to do: $(cat "$SC_ERR")"
  [ ! -s group/.book.txt.sync ] || sc_fail "root's records went into nobody's state file"
  [ -z "$(ls cards)" ] || sc_fail "cards were written"
  rm -f group/.book.txt.sync
  : >group/.book.txt.sync
  chmod 666 group/.book.txt.sync
  "$SC_BINARY" sync group/book.txt cards >"$SC_OUT" 2>"$SC_ERR"
  [ $? -eq 2 ] || sc_fail "a state file all may write was trusted"
  rm -f group/.book.txt.sync
  "$SC_BINARY" sync group/book.txt cards >"$SC_OUT" 2>"$SC_ERR" || sc_fail "a fresh sync failed: $(cat "$SC_ERR")"
}

# A folder of cards another user owns, or that others may write, is refused; a link in one's
# own is skipped and told of, so no private card of root's reaches the book.
case_others_vdir() {
  printf '%s' "$records" >book.txt
  mkdir -m 755 theirs open
  chown nobody theirs
  chmod 777 open
  local folder
  for folder in theirs open; do
    "$SC_BINARY" sync book.txt "$folder" >"$SC_OUT" 2>"$SC_ERR"
    [ $? -eq 2 ] || sc_fail "a sync into the $folder folder did not end with status 2"
    grep -q "another user owns the folder or others may write it" "$SC_ERR" ||
      sc_fail "the sync did not say why: $(cat "$SC_ERR")"
    [ -z "$(ls "$folder")" ] || sc_fail "cards were written into the $folder folder"
  done
  mkdir -m 700 mine private
  printf 'BEGIN:VCARD\r\nFN:Secret\r\nTEL:9\r\nEND:VCARD\r\n' >private/secret.vcf
  chmod 600 private/secret.vcf
  ln -s "$SC_DIR/private/secret.vcf" mine/leak.vcf
  "$SC_BINARY" sync book.txt mine >"$SC_OUT" 2>"$SC_ERR"
  [ $? -eq 1 ] || sc_fail "a sync with a linked card did not report it"
  grep -q "leak.vcf: is a symbolic link, not a card file; skipped" "$SC_OUT" "$SC_ERR" ||
    sc_fail "the link was not told of: $(cat "$SC_OUT" "$SC_ERR")"
  ! grep -q Secret book.txt || sc_fail "the linked card came into the book"
}

# Where others may write the folder, a file with a second name may be a link another user made
# to a file of root's: it is neither saved onto nor synced, whatever fs.protected_hardlinks says.
case_hard_link() {
  mkdir -m 711 private
  printf '%s' "$old" >private/secret.txt
  chmod 600 private/secret.txt
  mkdir -m 1777 shared
  # Where the system lets users link to files that are not theirs, nobody makes the link itself.
  if [ "$(cat /proc/sys/fs/protected_hardlinks 2>/dev/null)" = 0 ]; then
    "${as_nobody[@]}" ln private/secret.txt shared/book.txt || sc_fail "nobody could not link"
  else
    ln private/secret.txt shared/book.txt
  fi
  local answer
  for answer in w a; do
    save_as "$SC_DIR/shared/book.txt" "$answer"
    grep -q "Error opening file! Can't save database" "$SC_OUT" ||
      sc_fail "$answer: a save onto a hard link in a shared folder was not refused"
  done
  "$SC_BINARY" import card.vcf --output shared/book.txt --append >/dev/null 2>"$SC_ERR"
  [ $? -eq 2 ] || sc_fail "an import onto the hard link did not end with status 2"
  grep -q "(Permission denied)" "$SC_ERR" || sc_fail "the import did not say why: $(cat "$SC_ERR")"
  mkdir -m 700 cards
  "$SC_BINARY" sync shared/book.txt cards >/dev/null 2>&1
  [ $? -eq 2 ] || sc_fail "a sync of the hard link did not end with status 2"
  expect_bytes private/secret.txt "$old" "a hard link"
}

sc_run_cases "${2:-}"
