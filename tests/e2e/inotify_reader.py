#!/usr/bin/env python3
"""Watches FOLDER as a user who wants to read what others save there: every file that appears
or changes is opened at once, and every one that could be opened is read once the watch ends
(SIGTERM). Prints "watching" when the watch is set, then "opened N files, read M bytes".

    inotify_reader.py FOLDER
"""
import ctypes
import os
import signal
import struct
import sys

IN_MODIFY, IN_CLOSE_WRITE, IN_MOVED_TO, IN_CREATE = 0x2, 0x8, 0x80, 0x100
EVENT = struct.Struct("iIII")


class Stop(Exception):
    pass


def stop(_signal, _frame):
    raise Stop()


def main():
    folder = sys.argv[1]
    libc = ctypes.CDLL(None, use_errno=True)
    watch = libc.inotify_init()
    if watch < 0 or libc.inotify_add_watch(
            watch, folder.encode(), IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE) < 0:
        print("no watch: errno", ctypes.get_errno(), flush=True)
        sys.exit(2)
    opened = {}  # by device and inode, each file once
    signal.signal(signal.SIGTERM, stop)
    print("watching", flush=True)
    try:
        while True:
            events = os.read(watch, 65536)
            at = 0
            while at + EVENT.size <= len(events):
                _, _, _, length = EVENT.unpack_from(events, at)
                name = events[at + EVENT.size:at + EVENT.size + length].rstrip(b"\0")
                at += EVENT.size + length
                try:
                    fd = os.open(os.path.join(folder.encode(), name), os.O_RDONLY | os.O_NONBLOCK)
                except OSError:
                    continue
                facts = os.fstat(fd)
                if (facts.st_dev, facts.st_ino) in opened:
                    os.close(fd)
                else:
                    opened[(facts.st_dev, facts.st_ino)] = fd
    except Stop:
        pass
    read = 0
    for fd in opened.values():
        read += len(os.pread(fd, 1 << 24, 0))
    print(f"opened {len(opened)} files, read {read} bytes", flush=True)


main()
