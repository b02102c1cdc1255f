#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints where a program's push buttons are in its window, as "caption x,y,w,h" lines, read
through the accessibility tree (the keys are Qt widgets, not X windows). Run it on a desktop with
an accessibility bus: usage key_places.py PROGRAM."""

import os
import subprocess
import sys
import time

import pyatspi


def wait_for(find, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.05)
    sys.exit(f"key_places: no {what} within {timeout} s")


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def main():
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen(sys.argv[1:], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        application = wait_for(lambda: application_of(program.pid), "accessible application")
        frame = wait_for(lambda: pyatspi.findDescendant(
            application, lambda node: node.getRole() == pyatspi.ROLE_FRAME), "window")
        buttons = wait_for(lambda: pyatspi.findAllDescendants(
            frame, lambda node: node.getRole() == pyatspi.ROLE_PUSH_BUTTON), "push buttons")
        window = frame.get_extents(pyatspi.DESKTOP_COORDS)
        for button in buttons:
            box = button.get_extents(pyatspi.DESKTOP_COORDS)
            print(f"{button.name} {box.x - window.x},{box.y - window.y},{box.width},{box.height}")
    finally:
        program.kill()
        program.wait()


main()
