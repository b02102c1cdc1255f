# SPDX-License-Identifier: MIT
"""Waiting for a condition, with a message that says what was waited for."""

import time


def wait_for(condition, timeout=10.0, interval=0.02, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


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
