#!/usr/bin/env bash
# Runs make test (or the make targets given) as an ordinary user, as root starts it: the user
# is made if it is missing, in the group users, so that its group id differs from its user id,
# and logs in with the PATH a new user gets (no /usr/sbin). The user works on a copy of this
# tree in its home folder, since it cannot read root's.
#   tools/test_as_user.sh [TARGET...]      (as root; ADDRESSBOOK_TEST_USER names the user)
set -euo pipefail
cd "$(dirname "$0")/.."
user=${ADDRESSBOOK_TEST_USER:-addressbook-tester}
[ "$(id -u)" = 0 ] || { echo "tools/test_as_user.sh: run it as root" >&2; exit 2; }
[ $# -gt 0 ] || set -- test

if ! id "$user" >/dev/null 2>&1; then
  getent group users >/dev/null || groupadd users
  useradd --create-home --no-user-group --gid users --shell /bin/bash "$user"
fi
[ "$(id -u "$user")" != "$(id -g "$user")" ] ||
  { echo "tools/test_as_user.sh: $user has the same user and group id" >&2; exit 2; }
home=$(getent passwd "$user" | cut -d: -f6)

# The tree as it is, edits included, without its history, build output or what git ignores.
copy="$home/addressbook"
rm -rf "$copy"
runuser -u "$user" -- mkdir "$copy"
git ls-files -z --cached --others --exclude-standard |
  tar -c -f - --ignore-failed-read --no-recursion --null -T - | runuser -u "$user" -- tar -x -f - -C "$copy"

targets=$(printf ' %q' "$@")
echo "== as $user ($(id "$user")), PATH of a login"
su --login "$user" --command "cd addressbook && make$targets" </dev/null
