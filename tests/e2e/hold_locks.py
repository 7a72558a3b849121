#!/usr/bin/env python3
"""Holds every lock this user can take on the paths given, as a program that wants to keep
saves out would: flock on each, and an fcntl lock, for writing where it may write the file,
else for reading. Once all are held, READY is written with one line per lock; then it sleeps
for SECONDS (0: until it is killed).

    hold_locks.py READY SECONDS PATH...
"""
import fcntl
import os
import sys
import time


def hold(path, kept, report):
    for flags, kind, name in ((os.O_RDWR, fcntl.LOCK_EX, "write"),
                              (os.O_RDONLY, fcntl.LOCK_SH, "read"),
                              (os.O_WRONLY, fcntl.LOCK_EX, "write")):
        try:
            fd = os.open(path, flags | os.O_NONBLOCK | os.O_NOCTTY)
        except OSError:
            continue
        kept.append(fd)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            report.append(f"{path}: flock")
        except OSError:
            pass
        try:
            fcntl.lockf(fd, kind | fcntl.LOCK_NB)
            report.append(f"{path}: {name} lock")
        except OSError:
            pass
        return


def main():
    ready, seconds, *paths = sys.argv[1:]
    kept, report = [], []
    for path in paths:
        hold(path, kept, report)
    with open(ready + ".part", "w") as out:
        out.write("".join(line + "\n" for line in report))
    os.rename(ready + ".part", ready)
    if float(seconds) > 0:
        time.sleep(float(seconds))
    else:
        while True:
            time.sleep(60)


main()
