# shellcheck shell=bash source=tests/e2e/scripted_lib.sh
# The DAV_ and BOOK variables set here are read by the scripts that source this file.
# shellcheck disable=SC2034
# Helpers for tests of the sync with the real engine: a CardDAV server (Radicale, or Xandikos
# with DAV_SERVER=xandikos) and vdirsyncer, both started here on 127.0.0.1 with a free port in
# the scratch folder, and stopped by the EXIT trap. A script that sources this skips (77) when
# they are missing or cannot start.
#
# A script may hold cases, each a function `case_NAME() {` at the start of a line, and end with
# `dav_run_cases "${2:-}"`: ctest runs each case as a test of its own, side by side.
#
#   dav_start              start the server with an empty address book "book" of user "ann",
#                          made by an extended MKCOL as a client makes one, and pair it with
#                          the folder $DAV_FOLDER by vdirsyncer
#   dav_step NAME          begin a step of the logs: what follows is logged under NAME
#   dav_vdirsyncer         vdirsyncer sync; its output goes to the logs and to $DAV_OUT
#   dav_sync [OPTION...]   addressbook sync OPTION... $BOOK $DAV_FOLDER; status in $DAV_STATUS, its
#                          report in the logs and in $DAV_OUT; fails on status 2
#   dav_round [OPTION...]  vdirsyncer sync, addressbook sync, vdirsyncer sync, as a user runs them
#   dav_put NAME FILE [ETAG]   PUT FILE as card NAME, with If-Match ETAG or as a new card; prints
#                          the HTTP status
#   dav_delete NAME ETAG   DELETE card NAME with If-Match; prints the HTTP status
#   dav_etag NAME          the card's ETag, as the server gives it
#   dav_get NAME           the card's bytes
#   dav_names              the names of the cards on the server, sorted
#   dav_card_with LINE     the name of the card on the server that holds LINE (FN:Ann, UID:x)
#   dav_server_log_since   what the server logged in this step
#   dav_requests_since     the requests the server answered in this step, "METHOD STATUS" each
#   dav_expect_quiet_round STEP [STATUS]   a round, logged as STEP, that changes nothing:
#                          vdirsyncer uploads and downloads nothing, the server is asked to change
#                          nothing, and no file of the book, its state or the folder is written;
#                          the sync ends with status 0 (or STATUS)
#
# With ADDRESSBOOK_E2E_LOGS set to a folder, the logs of each script (or case) are kept there.

source "$(dirname "${BASH_SOURCE[0]}")/scripted_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/radicale_lib.sh"

VDIRSYNCER=/usr/bin/vdirsyncer
# Debian's own Python runs vdirsyncer too, whatever python3 comes first on the path.
DAV_PYTHON=$RADICALE_PYTHON
DAV_LOGS="$SC_STATE/logs"
DAV_FOLDER="$SC_DIR/contacts/book"
BOOK="$SC_DIR/book.txt"
DAV_OUT="$SC_STATE/step.out"
DAV_STATUS=
DAV_URL=
DAV_STEP=
DAV_CASE=${DAV_CASE:-$(basename "$0" .sh)}
DAV_SERVER=${DAV_SERVER:-radicale}
XANDIKOS=/usr/bin/xandikos
XANDIKOS_PID=
mkdir -p "$DAV_LOGS"

for tool in "$RADICALE" "$VDIRSYNCER" "$DAV_PYTHON"; do
  [ -x "$tool" ] || { echo "SKIP: needs $tool"; exit 77; }
done
command -v curl >/dev/null || { echo "SKIP: needs curl"; exit 77; }

dav_cleanup() {
  local pid
  for pid in "$RADICALE_PID" "$XANDIKOS_PID"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  if [ -n "${ADDRESSBOOK_E2E_LOGS:-}" ]; then
    mkdir -p "$ADDRESSBOOK_E2E_LOGS/$DAV_CASE"
    cp "$DAV_LOGS"/* "$ADDRESSBOOK_E2E_LOGS/$DAV_CASE/" 2>/dev/null
  fi
  rm -rf "$SC_STATE"
}
trap dav_cleanup EXIT

dav_run_cases() {
  local name=${1:-} cases
  cases=$(declare -F | awk '$3 ~ /^case_/ { print substr($3, 6) }')
  [ -z "$name" ] || cases=$name
  declare -F "case_${cases%%$'\n'*}" >/dev/null || sc_fail "no case $name in $(basename "$0")"
  for name in $cases; do
    DAV_CASE="$(basename "$0" .sh).$name"
    "case_$name"
  done
  sc_pass
}

dav_step() {
  DAV_STEP=$1
  printf '=== %s\n' "$1" | tee -a "$DAV_LOGS/vdirsyncer.log" "$DAV_LOGS/addressbook.log" >/dev/null
  # The server's log is marked by its line count: it writes it itself.
  wc -l <"$DAV_LOGS/radicale.log" >"$SC_STATE/server.mark"
  printf '=== %s (from line %s)\n' "$1" "$(($(cat "$SC_STATE/server.mark") + 1))" \
    >>"$DAV_LOGS/steps.log"
}

dav_server_log_since() { tail -n +"$(($(cat "$SC_STATE/server.mark") + 1))" "$DAV_LOGS/radicale.log"; }

# Each server words its log its own way.
dav_requests_since() {
  dav_server_log_since | sed -nE \
    -e 's/.*\] ([A-Z]+) response status for .*: ([0-9]{3}) .*/\1 \2/p' \
    -e 's/.*"([A-Z]+) [^ ]+ HTTP\/[0-9.]+" ([0-9]{3}) .*/\1 \2/p'
}

# A Xandikos server on a free port of 127.0.0.1, serving the folder $1, its log in $2: the
# server takes any user, each at /NAME/.
xandikos_start() {
  XANDIKOS_PORT=$(free_port)
  "$XANDIKOS" -d "$1" --autocreate --current-user-principal /ann/ -l 127.0.0.1 \
    -p "$XANDIKOS_PORT" >"$2" 2>&1 &
  XANDIKOS_PID=$!
  server_answers "$XANDIKOS_PORT" "$XANDIKOS_PID"
}

# An address book made on the server as a client makes one: an extended MKCOL.
dav_make_address_book() {
  curl -s -o /dev/null -w '%{http_code}' -u ann:secret -X MKCOL \
    -H 'Content-Type: application/xml; charset=utf-8' --data \
    '<?xml version="1.0" encoding="utf-8"?><mkcol xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><set><prop><resourcetype><collection/><C:addressbook/></resourcetype><displayname>book</displayname></prop></set></mkcol>' \
    "$1"
}

dav_start() {
  mkdir -p "$DAV_FOLDER" "$SC_STATE/status"
  case $DAV_SERVER in
    radicale)
      if ! radicale_start "$SC_STATE/radicale" "$DAV_LOGS/radicale.log" info; then
        cat "$DAV_LOGS/radicale.log" >&2
        echo "SKIP: Radicale did not start on 127.0.0.1:$RADICALE_PORT"
        exit 77
      fi
      DAV_URL="http://127.0.0.1:$RADICALE_PORT/ann/book/"
      ;;
    xandikos)
      [ -x "$XANDIKOS" ] || { echo "SKIP: needs $XANDIKOS"; exit 77; }
      # Its log goes where the tests read the server's.
      if ! xandikos_start "$SC_STATE/xandikos" "$DAV_LOGS/radicale.log"; then
        cat "$DAV_LOGS/radicale.log" >&2
        echo "SKIP: Xandikos did not start on 127.0.0.1:$XANDIKOS_PORT"
        exit 77
      fi
      DAV_URL="http://127.0.0.1:$XANDIKOS_PORT/ann/book/"
      ;;
    *) sc_fail "no CardDAV server $DAV_SERVER" ;;
  esac
  local made
  made=$(dav_make_address_book "$DAV_URL")
  [ "$made" = 201 ] || sc_fail "the server did not make the address book: MKCOL answered $made"
  cat >"$SC_STATE/vdirsyncer.conf" <<CONF
[general]
status_path = "$SC_STATE/status/"

[pair book]
a = "book_local"
b = "book_remote"
collections = null

[storage book_local]
type = "filesystem"
path = "$DAV_FOLDER"
fileext = ".vcf"

[storage book_remote]
type = "carddav"
url = "$DAV_URL"
username = "ann"
password = "secret"
CONF
  dav_step "vdirsyncer discover"
  { yes 2>/dev/null || true; } | "$VDIRSYNCER" -c "$SC_STATE/vdirsyncer.conf" discover book >>"$DAV_LOGS/vdirsyncer.log" 2>&1 ||
    { echo "SKIP: vdirsyncer cannot discover the address book"; exit 77; }
}

dav_vdirsyncer() {
  "$VDIRSYNCER" -c "$SC_STATE/vdirsyncer.conf" sync >"$DAV_OUT" 2>&1
  local status=$?
  sed 's/^/vdirsyncer: /' "$DAV_OUT" >>"$DAV_LOGS/vdirsyncer.log"
  [ "$status" -eq 0 ] || sc_fail "$DAV_STEP: vdirsyncer sync failed: $(cat "$DAV_OUT")"
}

dav_sync() {
  "$SC_BINARY" sync "$@" "$BOOK" "$DAV_FOLDER" >"$DAV_OUT" 2>&1
  DAV_STATUS=$?
  { cat "$DAV_OUT"; echo "status $DAV_STATUS"; } >>"$DAV_LOGS/addressbook.log"
  [ "$DAV_STATUS" -le 1 ] || sc_fail "$DAV_STEP: addressbook sync failed: $(cat "$DAV_OUT")"
}

dav_round() {
  dav_vdirsyncer
  dav_sync "$@"
  local status=$DAV_STATUS report
  report=$(cat "$DAV_OUT")
  dav_vdirsyncer
  DAV_STATUS=$status
  printf '%s\n' "$report" >"$DAV_OUT"
}

dav_put() {
  local name=$1 file=$2 etag=${3:-} condition
  condition="If-None-Match: *"
  [ -z "$etag" ] || condition="If-Match: $etag"
  curl -s -o /dev/null -w '%{http_code}' -u ann:secret -X PUT -H "$condition" \
    -H 'Content-Type: text/vcard; charset=utf-8' --data-binary @"$file" "$DAV_URL$name"
}

dav_delete() {
  curl -s -o /dev/null -w '%{http_code}' -u ann:secret -X DELETE -H "If-Match: $2" "$DAV_URL$1"
}

dav_etag() {
  curl -s -o /dev/null -D - -u ann:secret "$DAV_URL$1" | tr -d '\r' |
    awk -F': ' 'tolower($1) == "etag" { print $2 }'
}

dav_get() { curl -s -u ann:secret "$DAV_URL$1"; }

dav_card_with() {
  local name
  for name in $(dav_names); do
    if dav_get "$name" | tr -d '\r' | grep -qxF -- "$1"; then
      echo "$name"
      return
    fi
  done
}

dav_names() {
  "$DAV_PYTHON" - "$DAV_URL" <<'PYTHON'
import base64, sys, urllib.parse, urllib.request
import xml.etree.ElementTree as tree
url = sys.argv[1]
request = urllib.request.Request(url, method="PROPFIND", data=b'<propfind xmlns="DAV:"><prop>'
                                 b'<getetag/></prop></propfind>', headers={
    "Depth": "1", "Content-Type": "application/xml; charset=utf-8",
    "Authorization": "Basic " + base64.b64encode(b"ann:secret").decode()})
answer = tree.fromstring(urllib.request.urlopen(request).read())
folder = urllib.parse.urlparse(url).path
names = [urllib.parse.unquote(href.text)[len(folder):]
         for href in answer.findall("{DAV:}response/{DAV:}href")]
print("\n".join(sorted(name for name in names if name)))
PYTHON
}

# Every file of the book, its state and the folder with its identity, time and size.
dav_files() {
  find "$SC_DIR" -type f -printf '%P %i %T@ %s\n' | sort
}

dav_expect_quiet_round() {
  local before
  before=$(dav_files)
  dav_step "$1"
  dav_round
  [ "$DAV_STATUS" -eq 0 ] || [ "${2:-0}" -eq "$DAV_STATUS" ] ||
    sc_fail "$DAV_STEP: the sync reported $(cat "$DAV_OUT")"
  if sed -n "/^=== $DAV_STEP\$/,\$p" "$DAV_LOGS/vdirsyncer.log" | grep -qE 'Copying|Deleting'; then
    sc_fail "$DAV_STEP: vdirsyncer carried something: $(sed -n "/^=== $DAV_STEP\$/,\$p" "$DAV_LOGS/vdirsyncer.log")"
  fi
  if dav_requests_since | grep -qE '^(PUT|DELETE|MKCOL|PROPPATCH) '; then
    sc_fail "$DAV_STEP: the server was asked to change something: $(dav_server_log_since)"
  fi
  [ "$(dav_files)" = "$before" ] || sc_fail "$DAV_STEP: files were written:
$(diff <(echo "$before") <(dav_files))"
}
