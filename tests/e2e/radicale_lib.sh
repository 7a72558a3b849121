# shellcheck shell=bash
# The RADICALE_ variables set here are read by the scripts that source this file.
# shellcheck disable=SC2034
# A Radicale CardDAV server for one test, on 127.0.0.1 with a port that is free, any user and
# password let in, each owning their collections. The caller stops it (kill "$RADICALE_PID").
#
#   radicale_start FOLDER LOG LEVEL   collections in FOLDER (its configuration beside it), the
#                                     server's log in LOG at LEVEL; sets RADICALE_PORT and
#                                     RADICALE_PID, and fails when the server has not answered
#                                     within 20 s (LOG says why)
#   free_port                         a port of 127.0.0.1 that nothing listens on now
#   server_answers PORT PID           waits until the server started as PID answers HTTP on
#                                     PORT of 127.0.0.1; fails when it ended, or has not
#                                     answered within 20 s

RADICALE=/usr/bin/radicale
# Debian's own Python runs it, whatever python3 comes first on the path.
RADICALE_PYTHON=/usr/bin/python3
RADICALE_PORT=
RADICALE_PID=

free_port() {
  "$RADICALE_PYTHON" -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

server_answers() {
  local port=$1 pid=$2 deadline=$((SECONDS + 20))
  # Any answer over HTTP will do: curl fails only while nothing listens.
  until curl -s -o /dev/null "http://127.0.0.1:$port/"; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      return 1
    fi
    sleep 0.05
  done
}

radicale_start() {
  local folder=$1 log=$2 level=$3
  RADICALE_PORT=$(free_port)
  cat >"$folder.conf" <<CONF
[server]
hosts = 127.0.0.1:$RADICALE_PORT
[auth]
type = none
[rights]
type = owner_only
[storage]
filesystem_folder = $folder
[logging]
level = $level
mask_passwords = True
CONF
  "$RADICALE" --config "$folder.conf" >"$log" 2>&1 &
  RADICALE_PID=$!
  server_answers "$RADICALE_PORT" "$RADICALE_PID"
}
