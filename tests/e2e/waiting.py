# SPDX-License-Identifier: MIT
"""Waiting for a condition, with a message that says what was waited for and how long the
program under test had been running.

A timeout here is what the program needs in a normal build on real hardware. The build's tests
say in JUMPYPAD_WAIT_FACTOR how many times slower it runs there (the sanitizers, Valgrind, an
emulated machine), and every wait allows that many times as long."""

import os
import subprocess
import time

FACTOR = float(os.environ.get("JUMPYPAD_WAIT_FACTOR") or 1)

_program = None  # the program under test last started, and when


def allowance(seconds):
    """How long a wait of that many seconds in a normal build may take in this one."""
    return seconds * FACTOR


def program_started(process):
    """Tells the waits which program a test has just started, for them to tell its age."""
    global _program
    _program = (process, time.monotonic())


def timed_out(seconds, what):
    """The failure of a wait of that many seconds (allowance included) for what."""
    message = f"timed out after {seconds:g} s waiting for {what}"
    if FACTOR != 1:
        message += f" ({seconds / FACTOR:g} s, {FACTOR:g} times over for this build)"
    if _program:
        process, started = _program
        age = time.monotonic() - started
        status = process.poll()
        if status is None:
            message += f"; the program had been running for {age:.1f} s"
        else:
            message += f"; the program started {age:.1f} s before had ended with {status}"
    return AssertionError(message)


def wait_for(condition, timeout=10.0, interval=0.02, what="condition"):
    """The first true value of condition(); what may be a function, to say as the wait runs out
    what it then sees."""
    seconds = allowance(timeout)
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise timed_out(seconds, what() if callable(what) else what)
        time.sleep(interval)


def settled(read, seconds=0.5, timeout=10.0, interval=0.02, what="the value"):
    """What read() gives once it has stayed the same for that long: for a step that comes, as a
    user's would, after what the program does by itself."""
    limit = allowance(timeout)
    deadline = time.monotonic() + limit
    value, since = read(), time.monotonic()
    while True:
        time.sleep(interval)
        seen, now = read(), time.monotonic()
        if seen != value:
            value, since = seen, now
        elif now - since >= seconds:
            return value
        if now > deadline:
            raise timed_out(limit, what() if callable(what) else what)


def ended(process, timeout=10.0, what="the program to end"):
    """What the process wrote on the pipes it has (process.communicate()), once it has ended."""
    seconds = allowance(timeout)
    try:
        return process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise timed_out(seconds, what) from None


def stays(read, expected, seconds=0.3, interval=0.02, what="the value"):
    """Checks that read() keeps giving expected for that long: for what must not happen, where no
    event would say that it did not (a second jump, a key moving behind a box)."""
    deadline = time.monotonic() + seconds
    while True:
        seen = read()
        if seen != expected:
            raise AssertionError(f"{what}: {seen!r} where {expected!r} was to stay")
        if time.monotonic() > deadline:
            return
        time.sleep(interval)
