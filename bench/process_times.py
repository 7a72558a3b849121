#!/usr/bin/env python3
"""Whole-process times of several commands, run in turn, so that a busy machine weighs on all.

    python3 bench/process_times.py [--runs N] [--prepare LABEL=SHELL]... [--input LABEL=FILE]...
        [--ratio LABEL:BASE]... [--start LABEL=START]... LABEL 'COMMAND' [LABEL 'COMMAND']...

Each round runs every command once, in the order given, so a burst of load elsewhere falls on
all of them alike rather than on whichever ran during it. A COMMAND is split as a shell would
split words (no globbing, no pipes); its output goes to /dev/null. --prepare LABEL=SHELL names
a shell command run, untimed, before each run of LABEL; --input LABEL=FILE gives FILE to it as
standard input (keys for scripted use, say).

For each command: the minimum and the median wall time and the median CPU time (user + system)
of the process, in microseconds. The minimum is the least disturbed figure on a loaded machine;
the median shows the spread. --ratio LABEL:BASE prints LABEL's figures over BASE's; where
--start LABEL=START and --start BASE=START2 name commands that only start each program (such as
--version), it prints the ratio of what is left once each start-up is taken off as well.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time


class Case:
    def __init__(self, label, argv, prepare, stdin):
        self.label, self.argv, self.prepare, self.stdin = label, argv, prepare, stdin


def parse_cases(words, prepares, inputs):
    if len(words) % 2 != 0 or not words:
        sys.exit("process_times.py: give LABEL 'COMMAND' pairs")
    before = dict(pair.partition("=")[::2] for pair in prepares)
    given = dict(pair.partition("=")[::2] for pair in inputs)
    return [Case(label, shlex.split(text), before.get(label), given.get(label))
            for label, text in zip(words[::2], words[1::2])]


def run_once(case, null):
    if case.prepare:
        subprocess.run(case.prepare, shell=True, check=True)
    # posix_spawn, not fork: a forked copy of this interpreter would spend CPU on copied pages
    # before the program even starts, and that would be counted as the program's.
    actions = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]
    if case.stdin:
        actions.append((os.POSIX_SPAWN_OPEN, 0, case.stdin, os.O_RDONLY, 0))
    start = time.perf_counter_ns()
    pid = os.posix_spawnp(case.argv[0], case.argv, os.environ, file_actions=actions)
    _, _, usage = os.wait4(pid, 0)
    wall = time.perf_counter_ns() - start
    return wall / 1000, (usage.ru_utime + usage.ru_stime) * 1e6


def main():
    parser = argparse.ArgumentParser(add_help=True)
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--prepare", action="append", default=[])
    parser.add_argument("--input", action="append", default=[])
    parser.add_argument("--ratio", action="append", default=[])
    parser.add_argument("--start", action="append", default=[])
    parser.add_argument("cases", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    cases = parse_cases(options.cases, options.prepare, options.input)
    walls = {case.label: [] for case in cases}
    cpus = {case.label: [] for case in cases}
    null = os.open(os.devnull, os.O_WRONLY)
    for case in cases:  # one untimed run each: caches warm, folders set up
        run_once(case, null)
    for _ in range(options.runs):
        for case in cases:
            wall, cpu = run_once(case, null)
            walls[case.label].append(wall)
            cpus[case.label].append(cpu)
    width = max(len(label) for label in walls)
    print(f"  {'':{width}}  {'min wall':>9} {'median wall':>12} {'median CPU':>11}"
          f"   ({options.runs} runs each, in turn; microseconds)")
    for label in walls:
        print(f"  {label:{width}}  {min(walls[label]):9.0f} {statistics.median(walls[label]):12.0f}"
              f" {statistics.median(cpus[label]):11.0f}")
    starts = dict(pair.partition("=")[::2] for pair in options.start)

    def figures(label):
        return (min(walls[label]), statistics.median(walls[label]), statistics.median(cpus[label]))

    for pair in options.ratio:
        label, _, base = pair.partition(":")
        top, bottom = figures(label), figures(base)
        print(f"  {label} / {base}: min wall {top[0] / bottom[0]:.2f}x,"
              f" median wall {top[1] / bottom[1]:.2f}x, median CPU {top[2] / max(bottom[2], 1):.2f}x")
        if label in starts and base in starts:
            top = [a - b for a, b in zip(top, figures(starts[label]))]
            bottom = [a - b for a, b in zip(bottom, figures(starts[base]))]
            print(f"    without start-up ({label} - {starts[label]}) / ({base} - {starts[base]}):"
                  f" min wall {top[0] / bottom[0]:.2f}x, median wall {top[1] / bottom[1]:.2f}x,"
                  f" median CPU {top[2] / bottom[2]:.2f}x")

if __name__ == "__main__":
    main()
