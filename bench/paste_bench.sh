#!/usr/bin/env bash
# A paste of 1 MiB into a prompt, in tmux as a user pastes it: the time from the paste until
# the screen after it is in view, for the program at the add dialog's name prompt, and as the
# floor for bench/raw_reader.cpp, which only reads the same bytes, in the same kind of window.
# The two take turns, and each figure is the median of their runs. Then the same with tmux and
# the program sharing one CPU, as on a busy machine, where the program's own work shows.
#   bench/paste_bench.sh PROGRAM [--quick]
# --quick: one run each, to see that it runs. The raw reader is found beside PROGRAM; with
# BENCH_AGAINST=OTHER in the environment, another build of the program is measured alongside.
set -euo pipefail
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
raw_reader=$(dirname "$binary")/raw_reader
against=${BENCH_AGAINST:-}
runs=7
[ "${2:-}" = --quick ] && runs=1
[ -x "$raw_reader" ] || { echo "no raw reader at $raw_reader" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

folder=$(mktemp -d "${TMPDIR:-/tmp}/addressbook-paste-bench.XXXXXX")
# A server of its own for each run: one just told to end may still hold its socket.
socket=
windows=0
last_ms=0
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap '[ -z "$socket" ] || tmux_ kill-server >/dev/null 2>&1; rm -rf "$folder"' EXIT

# The letters a to z over and over, and one line end, which tmux pastes as Enter.
python3 -c '
import sys
size = 1 << 20
sys.stdout.write(("abcdefghijklmnopqrstuvwxyz" * (size // 26 + 1))[:size] + "\n")' >"$folder/paste"
kept=$(head -c 79 "$folder/paste")

screen() {
  tmux_ capture-pane -p -t bench || { echo "tmux ended before the paste was shown" >&2; exit 1; }
}
has_text() { screen | grep -qF -- "$1"; }

wait_for() {
  local text=$1 deadline=$((SECONDS + 60))
  until has_text "$text"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "waited 60 s for \"$text\"; the screen:" >&2
      screen >&2
      exit 1
    fi
    sleep 0.001
  done
}

# One paste into PROGRAM, started in a fresh 80x25 window (on the CPUs of CPU_LIST when one is
# given): last_ms is set to the milliseconds from the paste until its screen is in view.
paste_once() {
  local program=$1 cpu_list=$2 start end
  local -a pinned=()
  [ -n "$cpu_list" ] && pinned=(taskset -c "$cpu_list")
  windows=$((windows + 1))
  socket="addressbook-paste-bench-$$-$windows"
  "${pinned[@]}" tmux -L "$socket" -f /dev/null start-server \; \
    set-option -g default-terminal tmux-256color \; set-option -g status off \; \
    set-option -g escape-time 0 \; \
    new-session -d -s bench -x 80 -y 25 -e LC_ALL=C.UTF-8 -c "$folder" \
    "$program; sleep 1000"
  if [ "$program" = "$raw_reader" ]; then
    wait_for "raw reader ready"
  else
    wait_for "Select an option :"
    tmux_ send-keys -t bench 1
    wait_for "Enter Name :"
  fi
  tmux_ load-buffer -b paste "$folder/paste"
  start=$(date +%s%N)
  tmux_ paste-buffer -b paste -t bench
  if [ "$program" = "$raw_reader" ]; then
    wait_for "bytes"
    end=$(date +%s%N)
    has_text "raw reader read $((1048576 + 1)) bytes" || { echo "the raw reader missed bytes" >&2; exit 1; }
  else
    wait_for "Enter Address :"
    end=$(date +%s%N)
    # The first 79 characters are the answer; every other key was refused.
    local rows
    rows=$(screen | sed -n '6,8p' | sed 's/[[:space:]]*$//')
    if [ "$rows" != "$(printf 'Enter Name : %s\n%s\nEnter Address :' "${kept:0:67}" "${kept:67}")" ]; then
      echo "the screen after the paste differs:" >&2
      echo "$rows" >&2
      exit 1
    fi
  fi
  tmux_ kill-server
  socket=
  last_ms=$(((end - start) / 1000000))
}

median() { sort -n | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

# The median of each program's runs, the programs taking turns.
figures() {
  local cpu_list=$1 run program
  shift
  local -A times=()
  for ((run = 0; run < runs; run++)); do
    for program in "$@"; do
      paste_once "$program" "$cpu_list"
      times[$program]+="$last_ms "
    done
  done
  local floor
  floor=$(echo "${times[$raw_reader]}" | tr ' ' '\n' | grep . | median)
  for program in "$@"; do
    local ms
    ms=$(echo "${times[$program]}" | tr ' ' '\n' | grep . | median)
    if [ "$program" = "$raw_reader" ]; then
      printf '  %-40s %5d ms (floor)\n' "raw reader" "$ms"
    else
      printf '  %-40s %5d ms, %s x the floor\n' "$program" "$ms" \
        "$(awk -v a="$ms" -v b="$floor" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')"
    fi
  done
}

programs=("$raw_reader" "$binary")
[ -n "$against" ] && programs+=("$(cd "$(dirname "$against")" && pwd)/$(basename "$against")")
one_cpu=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')
echo "1 MiB pasted into the name prompt in tmux, median of $runs runs:"
figures "" "${programs[@]}"
echo "the same with tmux and the program on CPU $one_cpu alone:"
figures "$one_cpu" "${programs[@]}"
