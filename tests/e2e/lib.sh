# shellcheck shell=bash
# The E2E_ variables set here are read by the scripts that source this file.
# shellcheck disable=SC2034
# End-to-end helpers: run the built program in a real terminal and look at it as a user would.
#
# Each script is run as `bash script.sh <path-to-addressbook>` and starts with
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# A script may instead hold cases, each a function `case_NAME() {` at the start of a line, and
# end with `e2e_run_cases "${2:-}"`: ctest runs each case as a test of its own, side by side
# (`bash script.sh <path-to-addressbook> NAME`); without a name every case runs in turn.
#
# The terminal is a private tmux server (its own socket, no configuration file, no status
# line) with one window of exactly 80x25. Inside it TERM is tmux-256color, set as tmux's
# default-terminal: it has 16 colours, blink and the alternate screen, so the program shows
# the PC palette with bright colours rather than bold (set E2E_TERM before e2e_start for
# another type). LC_ALL is C.UTF-8 inside and out.
# Positions are (column, row) counted from 1, as on the program's own screen.
#
#   e2e_start BINARY [FOLDER]     start BINARY in FOLDER (default: a fresh empty folder, $E2E_DIR)
#   e2e_keys KEY...               press keys by tmux name: 8 x Enter Escape Up F1 BSpace C-c
#   e2e_type TEXT                 type TEXT literally (no Enter)
#   e2e_wait_text TEXT [SECS]     until TEXT is somewhere on the screen (default 10 s)
#   e2e_wait_row ROW TEXT [SECS]  until row ROW contains TEXT
#   e2e_wait_gone TEXT [SECS]     until TEXT is nowhere on the screen
#   e2e_wait_exit [SECS]          until the program has ended; sets E2E_STATUS to its status
#   e2e_poll SECS WHAT COMMAND... until COMMAND succeeds, e.g. with the tests
#                                 e2e_has_text TEXT, e2e_lacks_text TEXT, e2e_row_has ROW TEXT,
#                                 e2e_has_ended
#   e2e_screen                    the screen as text: 25 rows, trailing blanks dropped
#   e2e_row ROW                   one row of e2e_screen
#   e2e_screen_sgr                the screen with its colours (capture-pane -e)
#   e2e_scrollback                what scrolled off the top, then the screen, as text
#   e2e_style_at COL ROW          the style of one cell, e.g. "fg=93 bg=44 blink"
#                                 (fg/bg are SGR codes or "default"; flags: bold dim underline
#                                 blink reverse, in that order)
#   e2e_expect_screen             stdin holds the expected screen from row 1 (missing rows are
#                                 blank); fails with a diff when the screen differs
#   e2e_expect_style COL ROW LEN STYLE   every cell of the span has STYLE
#   e2e_expect_screen_style STYLE every cell of the 80x25 screen has STYLE
#   e2e_save_screen NAME          keep the screen as it is now under NAME
#   e2e_expect_left_in_view NAME  after the program ended: the terminal ends with the screen
#                                 kept as NAME followed by the prompt, in the terminal's own
#                                 colours; sets E2E_PROMPT_ROW to the prompt's row
#   e2e_cursor                    "COL ROW VISIBLE" of the terminal's cursor (VISIBLE 1 or 0)
#   e2e_format FORMAT             a tmux format of the pane, e.g. '#{cursor_flag} #{keypad_flag}'
#   e2e_resize COLS ROWS          resize the terminal
#   e2e_stop                      end the terminal and the program in it, so e2e_start can
#                                 start afresh (the folder stays)
#   e2e_installed_copy BINARY [FILE]  installs BINARY under a private prefix with FILE as its
#                                 introduction (default: a short one of a few lines, so showing
#                                 it takes seconds); sets E2E_COPY to the installed program and
#                                 E2E_INTRODUCTION to the introduction file it reads
#   e2e_run_cases [NAME]          run case_NAME, or every case_ function in turn, then pass
#   e2e_check WHAT COMMAND...     run COMMAND; on failure fail with WHAT
#   e2e_fail MESSAGE              print MESSAGE and the screen, end the script with status 1
#   e2e_pass                      print PASS and end with status 0
#
# After e2e_start: E2E_PID is the program's process id, $E2E_STATE/stty.before holds `stty -g`
# from just before the program started and, once it has ended, $E2E_STATE/stty.after the
# same from just after. Behind the program the terminal shows the prompt "$E2E_PROMPT".
# Everything is cleaned up by an EXIT trap.

set -uo pipefail
export LC_ALL=C.UTF-8

E2E_ROWS=25
E2E_COLUMNS=80
E2E_TERM=tmux-256color
E2E_PROMPT='e2e-shell$'
E2E_SOCKET="addressbook-e2e-$$-$RANDOM"
E2E_TARGET=e2e
E2E_STATE=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-e2e.XXXXXX")
E2E_DIR="$E2E_STATE/work"
E2E_PID=
E2E_STATUS=
E2E_PROMPT_ROW=
E2E_COPY=
E2E_INTRODUCTION=
E2E_POLL=0.02
mkdir -p "$E2E_DIR"

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -rf "$E2E_STATE"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  if e2e_tmux has-session -t "$E2E_TARGET" 2>/dev/null; then
    echo "--- screen ---" >&2
    e2e_screen | cat -n >&2
  fi
  exit 1
}

e2e_pass() {
  echo "PASS: $(basename "$0")"
  exit 0
}

e2e_check() {
  local what=$1
  shift
  "$@" || e2e_fail "$what"
}

e2e_start() {
  local binary=$1 folder=${2:-$E2E_DIR}
  [ -x "$binary" ] || e2e_fail "no program at $binary"
  binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
  infocmp "$E2E_TERM" >/dev/null 2>&1 || e2e_fail "terminal type $E2E_TERM is not installed"
  # The pane runs a small shell: it notes the terminal modes, runs the program (whose process
  # id it writes first), notes its status and the modes after it, then shows a prompt.
  local wrapper='
    state=$1 folder=$2; shift 2
    ulimit -c 0
    cd "$folder" || exit 1
    stty -g > "$state/stty.before"
    exec 3>&2 2>/dev/null  # no word from this shell when the program dies of a signal
    sh -c "echo \$\$ > \"\$0/pid.tmp\" && mv \"\$0/pid.tmp\" \"\$0/pid\" && exec \"\$@\" 2>&3 3>&-" "$state" "$@"
    status=$?
    stty -g > "$state/stty.after"
    echo "$status" > "$state/status.tmp" && mv "$state/status.tmp" "$state/status"
    printf "%s" "$E2E_PROMPT"
    exec sleep 100000'
  e2e_tmux start-server \; \
    set-option -g default-terminal "$E2E_TERM" \; \
    set-option -g status off \; \
    set-option -g escape-time 0 \; \
    set-option -g history-limit 1000 \; \
    new-session -d -s "$E2E_TARGET" -x "$E2E_COLUMNS" -y "$E2E_ROWS" \
    -e LC_ALL=C.UTF-8 -e "E2E_PROMPT=$E2E_PROMPT" \
    bash --norc --noprofile -c "$wrapper" wrapper "$E2E_STATE" "$folder" "$binary" ||
    e2e_fail "tmux did not start"
  local deadline=$((SECONDS + 10))
  while [ ! -s "$E2E_STATE/pid" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the program did not start"
    sleep "$E2E_POLL"
  done
  E2E_PID=$(cat "$E2E_STATE/pid")
}

e2e_stop() {
  e2e_tmux kill-server >/dev/null 2>&1
  rm -f "$E2E_STATE"/pid "$E2E_STATE"/status "$E2E_STATE"/stty.before "$E2E_STATE"/stty.after
  E2E_PID='' E2E_STATUS=''
}

# The layout an installation has: the program finds its data beside its own folder.
e2e_installed_copy() {
  local binary=$1 introduction=${2:-} prefix="$E2E_STATE/prefix"
  [ -x "$binary" ] || e2e_fail "no program at $binary"
  E2E_COPY="$prefix/bin/addressbook"
  E2E_INTRODUCTION="$prefix/share/addressbook/drives/d/tc/introd.txt"
  mkdir -p "$(dirname "$E2E_COPY")" "$(dirname "$E2E_INTRODUCTION")"
  # A hard link where the folders share a file system, else a copy.
  ln -f "$binary" "$E2E_COPY" 2>/dev/null || cp "$binary" "$E2E_COPY" ||
    e2e_fail "could not copy $binary"
  if [ -n "$introduction" ]; then
    cp "$introduction" "$E2E_INTRODUCTION"
  else
    # Line ends as in the real file, and a blank line.
    printf 'A short introduction.\r\n\r\nTwo lines\r\nend it.\r\n' >"$E2E_INTRODUCTION"
  fi
}

e2e_run_cases() {
  local name=${1:-} cases
  if [ -n "$name" ]; then
    declare -F "case_$name" >/dev/null || e2e_fail "no case $name in $(basename "$0")"
    cases=$name
  else
    cases=$(declare -F | awk '$3 ~ /^case_/ { print substr($3, 6) }')
  fi
  for name in $cases; do
    "case_$name"
    e2e_stop
  done
  e2e_pass
}

e2e_keys() { e2e_tmux send-keys -t "$E2E_TARGET" "$@"; }
e2e_type() { e2e_tmux send-keys -t "$E2E_TARGET" -l -- "$1"; }
e2e_resize() { e2e_tmux resize-window -t "$E2E_TARGET" -x "$1" -y "$2"; }

e2e_screen() {
  e2e_tmux capture-pane -p -t "$E2E_TARGET" | sed 's/[[:space:]]*$//' |
    awk -v rows="$E2E_ROWS" '{ print } END { for (i = NR; i < rows; i++) print "" }'
}

e2e_row() { e2e_screen | sed -n "${1}p"; }

e2e_scrollback() { e2e_tmux capture-pane -p -S - -t "$E2E_TARGET" | sed 's/[[:space:]]*$//'; }

e2e_screen_sgr() { e2e_tmux capture-pane -p -e -N -t "$E2E_TARGET"; }

e2e_format() { e2e_tmux display-message -p -t "$E2E_TARGET" "$1"; }

e2e_cursor() {
  e2e_tmux display-message -p -t "$E2E_TARGET" '#{cursor_x} #{cursor_y} #{cursor_flag}' |
    awk '{ print $1 + 1, $2 + 1, $3 }'
}

# Waits until "$@" (a command) succeeds, polling the terminal until a deadline.
e2e_poll() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "waited ${seconds}s for $what"
    sleep "$E2E_POLL"
  done
}

e2e_has_text() { e2e_screen | grep -qF -- "$1"; }
e2e_lacks_text() { ! e2e_has_text "$1"; }
e2e_row_has() { e2e_row "$1" | grep -qF -- "$2"; }
e2e_has_ended() { [ -s "$E2E_STATE/status" ]; }

e2e_wait_text() { e2e_poll "${2:-10}" "\"$1\" on the screen" e2e_has_text "$1"; }
e2e_wait_gone() { e2e_poll "${2:-10}" "\"$1\" to leave the screen" e2e_lacks_text "$1"; }
e2e_wait_row() { e2e_poll "${3:-10}" "\"$2\" on row $1" e2e_row_has "$1" "$2"; }

e2e_wait_exit() {
  e2e_poll "${1:-10}" "the program to end" e2e_has_ended
  E2E_STATUS=$(cat "$E2E_STATE/status")
}

# Prints one "fg=.. bg=.. flags" line per cell, row after row, from a capture with colours.
e2e_styles() {
  local fg=default bg=default bold=0 dim=0 underline=0 blink=0 reverse=0
  local line rest codes code i esc=$'\e'
  local -a parts
  local sgr_re="^${esc}\\[([0-9;:]*)m(.*)$"
  local other_re="^${esc}\\[[0-9;?]*[A-Za-z](.*)$"
  while IFS= read -r line; do
    rest=$line
    while [ -n "$rest" ]; do
      if [[ $rest =~ $sgr_re ]]; then
        codes=${BASH_REMATCH[1]:-0}
        rest=${BASH_REMATCH[2]}
        IFS=';' read -r -a parts <<<"$codes"
        for ((i = 0; i < ${#parts[@]}; i++)); do
          code=${parts[i]}
          case $code in
            0 | '') fg=default bg=default bold=0 dim=0 underline=0 blink=0 reverse=0 ;;
            1) bold=1 ;;
            2) dim=1 ;;
            4) underline=1 ;;
            5) blink=1 ;;
            7) reverse=1 ;;
            22) bold=0 dim=0 ;;
            24) underline=0 ;;
            25) blink=0 ;;
            27) reverse=0 ;;
            3[0-7] | 9[0-7]) fg=$code ;;
            39) fg=default ;;
            4[0-7] | 10[0-7]) bg=$code ;;
            49) bg=default ;;
            38 | 48)
              if [ "${parts[i + 1]:-}" = 5 ]; then
                [ "$code" = 38 ] && fg="38;5;${parts[i + 2]}" || bg="48;5;${parts[i + 2]}"
                i=$((i + 2))
              elif [ "${parts[i + 1]:-}" = 2 ]; then
                [ "$code" = 38 ] && fg="38;2;${parts[i + 2]};${parts[i + 3]};${parts[i + 4]}" ||
                  bg="48;2;${parts[i + 2]};${parts[i + 3]};${parts[i + 4]}"
                i=$((i + 4))
              fi
              ;;
          esac
        done
      elif [[ $rest =~ $other_re ]]; then
        rest=${BASH_REMATCH[1]}
      else
        local style="fg=$fg bg=$bg"
        [ "$bold" = 1 ] && style+=" bold"
        [ "$dim" = 1 ] && style+=" dim"
        [ "$underline" = 1 ] && style+=" underline"
        [ "$blink" = 1 ] && style+=" blink"
        [ "$reverse" = 1 ] && style+=" reverse"
        echo "$style"
        rest=${rest:1}
      fi
    done
    echo "end-of-row"
  done
}

# The styles of one row, one line per cell; cells behind the captured text are not listed.
e2e_row_styles() {
  e2e_screen_sgr | e2e_styles | awk -v row="$1" '
    $0 == "end-of-row" { r++; next }
    r + 1 == row { print }'
}

e2e_style_at() { e2e_row_styles "$2" | sed -n "${1}p"; }

e2e_expect_style() {
  local column=$1 row=$2 length=$3 style=$4 actual
  actual=$(e2e_row_styles "$row" | sed -n "${column},$((column + length - 1))p" | sort | uniq -c |
    sed 's/^ *//')
  [ "$actual" = "$length $style" ] ||
    e2e_fail "cells ($column,$row) to ($((column + length - 1)),$row) should be \"$style\"; they are:
$actual"
}

e2e_expect_screen_style() {
  local style=$1 actual
  actual=$(e2e_screen_sgr | e2e_styles | awk -v rows="$E2E_ROWS" -v columns="$E2E_COLUMNS" '
    $0 == "end-of-row" { row++; column = 0; next }
    row < rows && column++ < columns { print }' | sort | uniq -c | sed 's/^ *//')
  [ "$actual" = "$((E2E_ROWS * E2E_COLUMNS)) $style" ] ||
    e2e_fail "every cell should be \"$style\"; the screen holds:
$actual"
}

e2e_expect_screen() {
  local expected actual
  expected=$(sed 's/[[:space:]]*$//' | awk -v rows="$E2E_ROWS" \
    '{ print } END { for (i = NR; i < rows; i++) print "" }')
  actual=$(e2e_screen)
  if [ "$expected" != "$actual" ]; then
    diff -u --label expected --label actual <(echo "$expected") <(echo "$actual") >&2
    e2e_fail "the screen differs from the expected one"
  fi
}

e2e_save_screen() { e2e_screen >"$E2E_STATE/$1.screen"; }

e2e_expect_left_in_view() {
  local saved="$E2E_STATE/$1.screen" kept="$E2E_STATE/kept.screen"
  e2e_wait_text "$E2E_PROMPT"
  # The whole terminal, history included, up to its last non-blank line.
  e2e_scrollback | awk 'NF { last = NR } { line[NR] = $0 } END { for (i = 1; i <= last; i++) print line[i] }' >"$kept"
  local rows
  rows=$(wc -l <"$saved")
  if ! { cat "$saved"; echo "$E2E_PROMPT"; } | cmp -s - <(tail -n $((rows + 1)) "$kept"); then
    diff -u --label expected --label actual <(cat "$saved"; echo "$E2E_PROMPT") \
      <(tail -n $((rows + 1)) "$kept") >&2
    e2e_fail "the last screen should stay in view with the prompt below it"
  fi
  local prompt_row
  prompt_row=$(e2e_screen | grep -nxF "$E2E_PROMPT" | tail -n 1 | cut -d: -f1)
  [ -n "$prompt_row" ] || e2e_fail "no prompt on a row of its own"
  e2e_expect_style 1 "$prompt_row" "${#E2E_PROMPT}" "fg=default bg=default"
  E2E_PROMPT_ROW=$prompt_row
}
