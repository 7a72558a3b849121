#!/usr/bin/env python3
"""Whole-process figures of the address book in an 80x25 pseudo-terminal.

    python3 bench/terminal_figures.py [BINARY] [--also OTHER]... [--baseline BARE]
                                      [--term TERM] [--runs N] [--against OTHER]

BINARY defaults to build/bin/addressbook; measure a Release build, for example
build/rel/bin/addressbook from `cmake -S . -B build/rel -G Ninja -DADDRESSBOOK_TESTS=OFF
-DCMAKE_BUILD_TYPE=Release`. The headline figures (start-up, memory, the exit key) come first
for BARE (build/bench/bin/bare_menu: a curses menu that does nothing else), BINARY and each
OTHER (the static build, say), in the same run so that a busy machine weighs on all alike;
the detailed figures follow for BINARY alone. The program runs under a pseudo-terminal of 80x25 with TERM
(default xterm-256color) and LANG=C.UTF-8; this script plays the terminal: it reads every
byte the program sends, with the time it arrived, and types keys.

With --against, the key figures (a plain key, a control sequence with modifiers, a lone
Escape) are measured for OTHER too, in the same run, and printed beside BINARY's.

A frame is the output that follows one event (a start, a key, a tick of the introduction)
until the program has been quiet for a while; its time is the arrival of its last byte.
"""

import argparse
import atexit
import curses
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25
QUIET = 0.15  # seconds without output that end a frame
MENU_END = b"between 1 and 8,"
MESSAGE_END = b"Error : Select an option between 1 and 8"
DIALOG_END = b"anykey to cancel."


class Program:
    """The program in a pseudo-terminal of its own."""

    def __init__(self, binary, term, arguments=()):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        environment = {"TERM": term, "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin",
                       "HOME": os.getcwd()}
        self.output = bytearray()
        self.arrivals = []  # (time, length of output after the read)
        # posix_spawn, not fork: a forked copy of this interpreter would spend milliseconds
        # of CPU on copied pages before the program even starts. In a new session, the
        # terminal opened first becomes the controlling one.
        actions = [(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        self.started = time.perf_counter()
        self.pid = os.posix_spawn(binary, [binary, *arguments], environment,
                                  file_actions=actions, setsid=True)
        os.close(slave)
        self.status = None

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            raise EOFError
        self.output += chunk
        self.arrivals.append((time.perf_counter(), len(self.output)))
        return True

    def wait_for(self, text, since, timeout=10.0):
        """Reads until text appears after offset since; the arrival time of the read."""
        deadline = time.perf_counter() + timeout
        while self.output.find(text, since) < 0:
            if time.perf_counter() > deadline:
                raise TimeoutError(f"no {text!r} on the screen")
            self._read(deadline - time.perf_counter())
        return self.arrivals[-1][0]

    def settle(self, quiet=QUIET):
        """Reads until nothing more comes for quiet seconds; the time of the last byte."""
        while self._read(quiet):
            pass
        return self.arrivals[-1][0] if self.arrivals else self.started

    def press(self, keys):
        self.settle(0.02)
        mark = len(self.output)
        os.write(self.master, keys)
        return time.perf_counter(), mark

    def frame(self, keys, text=None, timeout=5.0):
        """Presses keys and waits for text, or for any answer without it; (seconds from the
        key to the last byte of the answer, bytes of the answer)."""
        pressed, mark = self.press(keys)
        if text is not None:
            self.wait_for(text, mark)
        else:
            deadline = time.perf_counter() + timeout
            while len(self.output) == mark and time.perf_counter() < deadline:
                self._read(deadline - time.perf_counter())
        last = self.settle()
        if len(self.output) == mark:
            return 0.0, 0
        return last - pressed, len(self.output) - mark

    def idle(self, seconds):
        deadline = time.perf_counter() + seconds
        while time.perf_counter() < deadline:
            self._read(deadline - time.perf_counter())

    def proc(self, name):
        with open(f"/proc/{self.pid}/{name}") as file:
            return file.read()

    def status_field(self, field):
        for line in self.proc("status").splitlines():
            if line.startswith(field + ":"):
                return line.split()[1:]
        return None

    def cpu(self):
        """(CPU nanoseconds from schedstat, utime+stime ticks, voluntary, involuntary switches)"""
        schedstat = int(self.proc("schedstat").split()[0])
        stat = self.proc("stat")
        fields = stat[stat.rindex(")") + 2:].split()
        ticks = int(fields[11]) + int(fields[12])
        voluntary = int(self.status_field("voluntary_ctxt_switches")[0])
        involuntary = int(self.status_field("nonvoluntary_ctxt_switches")[0])
        return schedstat, ticks, voluntary, involuntary

    def end(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.wait_exit()
        os.close(self.master)

    def wait_gone(self, timeout=5.0):
        """Reads until the terminal closes, which is when the program has ended and its
        files are closed; the time of that end of file."""
        deadline = time.perf_counter() + timeout
        try:
            while time.perf_counter() < deadline:
                self._read(deadline - time.perf_counter())
        except EOFError:
            return time.perf_counter()
        raise TimeoutError("the program did not end")

    def wait_exit(self, timeout=5.0):
        deadline = time.perf_counter() + timeout
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = os.waitstatus_to_exitcode(status)
                break
            if time.perf_counter() > deadline:
                os.kill(self.pid, signal.SIGKILL)
            try:
                self._read(0.01)
            except EOFError:
                time.sleep(0.001)
        return self.status


def ms(seconds):
    return f"{seconds * 1000:.2f} ms"


def spread(values, unit=ms):
    values = sorted(values)
    p90 = values[min(len(values) - 1, int(len(values) * 0.9))]
    return (f"median {unit(statistics.median(values))}, p90 {unit(p90)}, "
            f"min {unit(values[0])}, max {unit(values[-1])} ({len(values)} runs)")


def startup_figures(binary, term, runs):
    """(milliseconds to the welcome text, its CPU milliseconds, bytes of the welcome screen)"""
    times, cpu, bytes_sent = [], [], []
    for _ in range(runs):
        program = Program(binary, term)
        try:
            shown = program.wait_for(b"ADDRESS BOOK", 0)
            times.append(shown - program.started)
            program.settle()
            cpu.append(program.cpu()[0] / 1e9)
            bytes_sent.append(len(program.output))
        finally:
            program.end()
    return times, cpu, bytes_sent


def memory_breakdown(program):
    """What the resident memory is made of: private and proportional shares, the largest
    mappings."""
    rollup = {}
    for line in program.proc("smaps_rollup").splitlines()[1:]:
        name, value = line.split()[:2]
        rollup[name.rstrip(":")] = int(value)
    mappings, current = {}, None
    for line in program.proc("smaps").splitlines():
        fields = line.split()
        if not fields[0].endswith(":"):
            current = os.path.basename(fields[5]) if len(fields) > 5 else "[anonymous]"
        elif fields[0] == "Rss:":
            mappings[current] = mappings.get(current, 0) + int(fields[1])
    largest = sorted(mappings.items(), key=lambda item: -item[1])[:6]
    private = rollup["Private_Clean"] + rollup["Private_Dirty"]
    return (f"private {private} kB, proportional share (PSS) {rollup['Pss']} kB; largest: "
            + ", ".join(f"{name} {size} kB" for name, size in largest))


def key_figures(binary, term, runs):
    """Key to the screen answering it, and the bytes of the answer, for a plain key, a control
    sequence with modifiers and a lone Escape: {name: (seconds, bytes) or None if no answer}"""
    program = Program(binary, term)
    figures = {}
    try:
        program.wait_for(b"ADDRESS BOOK", 0)
        program.wait_for(MENU_END, len(program.output))
        program.settle()

        def measure(name, keys, before=None, after=b"z"):
            times, sizes = [], []
            try:
                for _ in range(runs):
                    if before is not None:
                        program.frame(before, DIALOG_END)
                    seconds, size = program.frame(keys, MESSAGE_END, timeout=2.0)
                    times.append(seconds)
                    sizes.append(size)
                    program.frame(after)
            except TimeoutError:
                figures[name] = None
                program.frame(after)
                program.settle()
                return
            figures[name] = (times, sizes)

        measure("a plain key (q at the menu, to the message)", b"q")
        # Control with cursor up at the exit question: its 0 cancels the dialog, its scan code
        # is no menu choice, so the answer is the menu with the message.
        measure("Ctrl+Up, ESC [1;5A (at the exit question, to the menu and the message)",
                b"\x1b[1;5A", before=b"8")
        measure("a lone Escape (at the menu, to the message)", b"\x1b")
    finally:
        program.end()
    return figures


def print_key_figures(label, figures):
    for name, figure in figures.items():
        if figure is None:
            print(f"  {label}: {name}: no answer (the key is refused)")
        else:
            times, sizes = figure
            print(f"  {label}: {name}: {spread(times)}; "
                  f"{statistics.median(sizes):.0f} bytes")


def memory_figures(program):
    """(VmRSS kB, private dirty kB): resident memory counts the pages of shared libraries
    that every program using them shares; the private dirty pages are this program's own."""
    rollup = {}
    for line in program.proc("smaps_rollup").splitlines()[1:]:
        name, value = line.split()[:2]
        rollup[name.rstrip(":")] = int(value)
    return int(program.status_field("VmRSS")[0]), rollup["Private_Dirty"]


def headline(binary, term, runs):
    """Start-up to the welcome, memory at the menu and the exit key of one program: (start
    seconds, VmRSS kB, private dirty kB, seconds from x in the exit dialog to the last byte of
    the terminal given back, seconds from x to the end of the terminal's output, when the
    program has ended)."""
    times, _, _ = startup_figures(binary, term, runs)
    # Started together, so the two-second welcome passes once for all of them.
    programs = [Program(binary, term) for _ in range(min(runs, 20))]
    try:
        for program in programs:
            program.wait_for(MENU_END, 0)
        for program in programs:
            program.settle(0.05)
        rss, private_dirty = memory_figures(programs[0])
        restored, exits = [], []
        for program in programs:
            program.frame(b"8", DIALOG_END)
            pressed, _ = program.press(b"x")
            exits.append(program.wait_gone() - pressed)
            restored.append(program.arrivals[-1][0] - pressed)
            program.wait_exit()
    finally:
        for program in programs:
            program.end()
    return times, rss, private_dirty, restored, exits


def linking(binary):
    """"static" or "dynamic": whether the ELF program asks for a dynamic loader (PT_INTERP)."""
    with open(binary, "rb") as file:
        header = file.read(64)
        offset, = struct.unpack_from("<Q", header, 0x20)
        size, count = struct.unpack_from("<HH", header, 0x36)
        file.seek(offset)
        table = file.read(size * count)
    types = [struct.unpack_from("<I", table, index * size)[0] for index in range(count)]
    return "dynamic" if 3 in types else "static"


def print_headlines(named_binaries, term, runs):
    print("headline figures, each program in the same run:")
    for name, binary in named_binaries:
        times, rss, private_dirty, restored, exits = headline(binary, term, runs)
        print(f"  {name} ({binary}):")
        print(f"    start to the welcome text: {spread(times)}")
        print(f"    memory at the menu: private dirty {private_dirty} kB, VmRSS {rss} kB")
        print(f"    exit key (x in the exit dialog) to the terminal given back: {spread(restored)}")
        print(f"    exit key to the program's end: {spread(exits)}")


def baseline(runs):
    """A program that only prints the text, started the same way: what the start costs
    before the program does anything. (CPU milliseconds, milliseconds to the text)"""
    cpu, times = [], []
    for _ in range(runs):
        program = Program("/bin/sh", "xterm-256color",
                          ["-c", "echo Welcome to ADDRESS BOOK; exec sleep 1"])
        times.append(program.wait_for(b"ADDRESS BOOK", 0) - program.started)
        program.settle(0.05)
        cpu.append(program.cpu()[0] / 1e9)
        program.end()
    return cpu, times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary", nargs="?", default="build/bin/addressbook")
    parser.add_argument("--also", action="append", default=[],
                        help="another build of the program for the headline figures")
    parser.add_argument("--baseline", help="the bare curses menu program")
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--against", help="another build to measure the keys of beside it")
    arguments = parser.parse_args()
    binary = os.path.abspath(arguments.binary)
    others = [os.path.abspath(other) for other in arguments.also]
    bare = os.path.abspath(arguments.baseline) if arguments.baseline else None
    other = os.path.abspath(arguments.against) if arguments.against else None
    for path in [binary, *others] + ([bare] if bare else []) + ([other] if other else []):
        if not os.access(path, os.X_OK):
            sys.exit(f"no program at {path}")
    # The programs run in a folder of their own, removed on every way out but a kill.
    folder = tempfile.mkdtemp(prefix="addressbook-figures.")
    atexit.register(shutil.rmtree, folder, ignore_errors=True)
    os.chdir(folder)
    term, runs = arguments.term, arguments.runs
    named = [(f"addressbook, {linking(path)}", path) for path in [binary, *others]]
    if bare:
        named.insert(0, (f"bare curses menu, {linking(bare)}", bare))
    print_headlines(named, term, runs)
    print()
    print(f"program {binary}, TERM={term}, {COLUMNS}x{ROWS}")

    times, cpu, welcome_bytes = startup_figures(binary, term, runs)
    shell_cpu, shell_times = baseline(runs)
    print(f"start to the welcome text on screen: {spread(times)}")
    print(f"  CPU time of the start: {spread(cpu)}")
    print(f"  (sh printing the text instead: {spread(shell_times)}; its CPU {spread(shell_cpu)})")
    print(f"bytes to show the welcome screen (set-up included): "
          f"{statistics.median(welcome_bytes):.0f}")

    program = Program(binary, term)
    try:
        program.wait_for(b"ADDRESS BOOK", 0)
        program.settle()
        mark = len(program.output)
        program.wait_for(MENU_END, mark)
        program.settle()
        print(f"bytes to draw the menu the first time: {len(program.output) - mark}")

        # Each command's own screen, then the menu again after the key that ends it.
        for name, keys, text, dismiss in (
                ("the invalid-choice message", b"q", MESSAGE_END, b"z"),
                ("list all (empty table)", b"5", None, b"z"),
                ("sort (empty table)", b"6", None, b"z"),
                ("the exit dialog, cancelled", b"8", DIALOG_END, b"n")):
            _, command_bytes = program.frame(keys, text)
            _, menu_bytes = program.frame(dismiss, MENU_END if text == DIALOG_END else None)
            print(f"bytes of {name}: {command_bytes}; of the menu again after it: {menu_bytes}")

        to_message, to_menu = [], []
        for _ in range(runs * 2):
            seconds, _ = program.frame(b"q", MESSAGE_END)
            to_message.append(seconds)
            seconds, _ = program.frame(b"z")
            to_menu.append(seconds)
        print(f"key to the screen answering (the message): {spread(to_message)}")
        print(f"key to the screen answering (the menu again): {spread(to_menu)}")
        escapes = []
        for _ in range(runs):
            seconds, _ = program.frame(b"\x1b", MESSAGE_END)
            escapes.append(seconds)
            program.frame(b"z")
        print(f"a lone Escape to the message: {spread(escapes)}")
        # Cursor up: its second code dismisses the message before it is shown, so the menu
        # is drawn again over an unchanged screen.
        curses.setupterm(term, program.master)
        _, unchanged = program.frame(curses.tigetstr("kcuu1"), timeout=0.5)
        print(f"bytes to draw the unchanged menu again (cursor up at the menu): {unchanged}")

        program.settle()
        before = program.cpu()
        program.idle(5.0)
        after = program.cpu()
        print(f"idle at the menu for 5 s: CPU {(after[0] - before[0]) / 1e6:.3f} ms "
              f"({after[1] - before[1]} ticks), wake-ups {after[2] - before[2]} voluntary, "
              f"{after[3] - before[3]} involuntary")
        rss = program.status_field("VmRSS")
        hwm = program.status_field("VmHWM")
        _, private_dirty = memory_figures(program)
        print(f"resident memory at the menu: VmRSS {rss[0]} {rss[1]}, peak {hwm[0]} {hwm[1]}; "
              f"private dirty {private_dirty} kB")
        print(f"  {memory_breakdown(program)}")

        program.frame(b"8", DIALOG_END)
        pressed, mark = program.press(b"x")
        gone = program.wait_gone()
        status = program.wait_exit()
        print(f"leaving the exit dialog with x: status {status}, "
              f"{ms(gone - pressed)}, {len(program.output) - mark} bytes "
              f"(giving the terminal back and the last screen again)")
    finally:
        program.end()

    print("key to the screen answering it, and the bytes of the answer:")
    print_key_figures("this build", key_figures(binary, term, runs))
    if other is not None:
        print_key_figures(f"against {other}", key_figures(other, term, runs))

    # Typing a name at the delete prompt: each letter's echo.
    program = Program(binary, term)
    try:
        program.wait_for(b"ADDRESS BOOK", 0)
        program.wait_for(MENU_END, len(program.output))
        program.settle()
        program.frame(b"2")
        echoes, echo_bytes = [], []
        for _ in range(min(runs, 30)):
            seconds, size = program.frame(b"a")
            echoes.append(seconds)
            echo_bytes.append(size)
        print(f"key to the screen answering (a letter typed at a prompt): {spread(echoes)}; "
              f"{statistics.median(echo_bytes):.0f} bytes each")
    finally:
        program.end()

    program = Program(binary, term)
    try:
        program.wait_for(b"ADDRESS BOOK", 0)
        mark = len(program.output)
        program.wait_for(MENU_END, mark)
        program.settle()
        pressed, mark = program.press(b"0")
        program.idle(3.05)
        frames, start, last_time, last_length = [], mark, None, mark
        for arrival, length in program.arrivals:
            if length <= mark:
                continue
            if last_time is not None and arrival - last_time > 0.03:
                frames.append((last_time, last_length - start))
                start = last_length
            last_time, last_length = arrival, length
        frames.append((last_time, last_length - start))
        per_character = [size for _, size in frames[1:]]
        gaps = [b[0] - a[0] for a, b in zip(frames, frames[1:])]
        print(f"introduction: first frame (cleared screen and first character) "
              f"{frames[0][1]} bytes; each further character: median "
              f"{statistics.median(per_character):.0f} bytes, max {max(per_character)} "
              f"({len(per_character)} characters); pace {spread(gaps)}")
    finally:
        program.end()


if __name__ == "__main__":
    main()
