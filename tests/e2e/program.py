# SPDX-License-Identifier: MIT
"""The program under test on a private desktop, found and read through its accessibility tree."""

import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

from pyatspi import ROLE_ALERT, ROLE_DIALOG, ROLE_FRAME, ROLE_PUSH_BUTTON, ROLE_TEXT
from gi.repository import Atspi, GLib  # after pyatspi, which asks for Atspi's version

from protocol_log import is_message
from sequence import Sequence
from waiting import ended, program_started, stays, wait_for
from x_server import shared_desktop

# The main window's title: the program file's name, as the program gives it.
TITLE = "tIrMo's JumpyPad"
# The keys' captions in the order of their names, Button1 to Button17 (core/keypad.h).
KEYPAD_CAPTIONS = "1234567890.+-*/=C"


class Program:
    """The program under test on a desktop, seen through its accessibility tree."""

    def __init__(self, desktop, binary, wrapper=(), start_timeout=30, env=None, log=None):
        """env: variables to set for the program on top of the desktop's (None unsets one); log:
        a file for what the program writes on its standard error, else one of its own that goes
        when it stops."""
        self.desktop, self.binary = desktop, binary
        environment = {name: value for name, value in dict(desktop.env, **(env or {})).items()
                       if value is not None}
        self._own_log = log is None
        if self._own_log:
            descriptor, log = tempfile.mkstemp(prefix="jumpypad-stderr-", suffix=".log")
            os.close(descriptor)
        self.log = log
        with open(log, "w") as errors:
            self.process = desktop.processes.start([*wrapper, binary], env=environment,
                                                   stdout=subprocess.DEVNULL, stderr=errors)
        program_started(self.process)
        self.application = wait_for(self._find_application, timeout=start_timeout,
                                    what="the program's accessible application")
        self.window = wait_for(lambda: self.find(role=ROLE_FRAME, name=TITLE),
                               timeout=start_timeout, what="the main window")

    def _find_application(self):
        desktop = self.desktop.atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.get_process_id() == self.process.pid:
                return application
        return None

    def find(self, role=None, name=None, within=None):
        """The first accessible below within (the whole program) with that role and name."""
        def matches(node):
            return ((role is None or node.getRole() == role) and
                    (name is None or node.name == name))
        return self.desktop.atspi.findDescendant(within or self.application, matches, True)

    def key(self, caption):
        return self.find(role=ROLE_PUSH_BUTTON, name=caption, within=self.window)

    def extents(self, accessible):
        box = accessible.get_extents(self.desktop.atspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def centre(self, accessible):
        x, y, width, height = self.extents(accessible)
        return x + width // 2, y + height // 2

    def display_text(self):
        display = self.find(role=ROLE_TEXT, name="Display", within=self.window)
        return Atspi.Text.get_text(display, 0, -1)

    def point_at(self, accessible):
        """Moves the pointer onto it in one motion, and back where it was before it moved."""
        self.desktop.xdotool("mousemove", *self.centre(accessible))

    def click(self, accessible):
        """Moves the pointer onto it and clicks there; a key jumps before the click lands."""
        self.point_at(accessible)
        self.desktop.xdotool("click", "1")

    def activate(self):
        """Gives the main window the keyboard, as a window manager does when it is clicked."""
        self.desktop.xdotool("search", "--sync", "--onlyvisible", "--pid", self.process.pid,
                             "--name", "JumpyPad", "windowfocus", "--sync")
        wait_for(lambda: self.window.getState().contains(self.desktop.atspi.STATE_ACTIVE),
                 what="the main window to become active")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        elif self.log:
            self._report_crash()
        if self._own_log and self.log:
            os.remove(self.log)
        self.log = None  # stopped once

    def _report_crash(self):
        """A program that died of a signal or a sanitizer's finding leaves its last words on the
        test's output: the log it wrote them to goes with the test."""
        with open(self.log, errors="replace") as log:
            # Without the Wayland protocol's lines, which WAYLAND_DEBUG logs there too.
            lines = [line.rstrip() for line in log if not is_message(line)]
        if self.process.returncode < 0 or any("Sanitizer" in line for line in lines):
            print(f"the program ended with {self.process.returncode}; the end of its standard "
                  f"error:", *lines[-60:], sep="\n  ", file=sys.stderr)

    def memory_kilobytes(self):
        """Resident and private anonymous memory, in kB: the program's own, under an emulator
        too."""
        executable = f"/proc/{self.process.pid}/exe"
        if _elf_machine(executable) == _elf_machine(self.binary):
            with open(f"/proc/{self.process.pid}/smaps_rollup") as summary:
                return memory_kilobytes(summary.read())
        with open(f"/proc/{self.process.pid}/smaps") as mappings:
            return emulated_memory_kilobytes(mappings.read(), os.stat(executable))

    def resident_kilobytes(self):
        return self.memory_kilobytes()[0]

    def dialogs(self):
        """The message boxes that are up."""
        found = []
        for index in range(self.application.childCount):
            window = self.application.getChildAtIndex(index)
            try:
                if window is not None and window.getRole() in (ROLE_DIALOG, ROLE_ALERT):
                    found.append(window)
            except GLib.GError:  # a box that closed while it was listed is gone
                pass
        return found

    def box(self, title):
        """The message box of that title that is up, or None."""
        return next((box for box in self.dialogs() if box.name == title), None)

    def wait_for_exit(self, timeout=10.0):
        ended(self.process, timeout, what="the program to exit")
        return self.process.returncode


def assert_first_jumps(test, program, move_onto):
    """The keys "5" and then "9", each reached by the pointer in one motion (move_onto(key)),
    jump the sequence's first two steps and stay there, the first where it went."""
    sequence = Sequence()
    landed = []
    for caption in "59":
        key = program.key(caption)
        x, y, width, height = before = program.extents(key)
        dx, dy = sequence.jump()
        move_onto(key)
        wait_for(lambda: program.extents(key) != before, what=f"{caption} to jump")
        landed.append((key, (x + dx, y + dy, width, height)))
        stays(lambda: program.extents(key), landed[-1][1], what=f"{caption} after its jump")
    five, where = landed[0]
    test.assertEqual(program.extents(five), where)


def assert_renders_at_scale(test, log, width, scale):
    """A surface width pixels wide drawn at least as finely as an output of that scale shows: at
    the scale itself where the client follows wp_fractional_scale_v1, else at the next whole
    buffer scale. log: the program's ProtocolLog."""
    rendered, fractional, widths = log.drawn_scale()
    test.assertEqual(rendered, scale if fractional else math.ceil(scale))
    test.assertTrue(any(abs(w - width * rendered) <= 1 for w in widths),
                    (width, rendered, sorted(widths)))


def memory_kilobytes(summary):
    """Resident and private anonymous memory, in kB, from a process's smaps_rollup."""
    fields = dict(line.split(":", 1) for line in summary.splitlines() if ":" in line)
    return int(fields["Rss"].split()[0]), int(fields["Anonymous"].split()[0])


_MAPPING = re.compile(r"[0-9a-f]+-[0-9a-f]+ (\S+) \S+ ([0-9a-f]+):([0-9a-f]+) (\d+) *(.*)")


def emulated_memory_kilobytes(smaps, emulator):
    """Resident and private anonymous memory, in kB, of the program that an emulator runs
    (qemu-user, which binfmt_misc starts for another architecture's programs), from the process's
    smaps and the emulator's file's stat: the emulator's own mappings are left out, for its memory
    grows with every block of code it translates. Its own are those of its file, the heap and the
    stack (the program's are mappings the emulator made for it: it emulates brk) and its
    translation buffer, the one anonymous mapping both writable and executable."""
    resident = anonymous = 0
    own = False
    for line in smaps.splitlines():
        mapping = _MAPPING.fullmatch(line)
        if mapping:
            permissions, major, minor, inode, name = mapping.groups()
            own = not ((int(major, 16), int(minor, 16), int(inode)) ==
                       (os.major(emulator.st_dev), os.minor(emulator.st_dev), emulator.st_ino) or
                       name in ("[heap]", "[stack]") or
                       (permissions == "rwxp" and int(inode) == 0 and not name))
        elif own and line.startswith("Rss:"):
            resident += int(line.split()[1])
        elif own and line.startswith("Anonymous:"):
            anonymous += int(line.split()[1])
    return resident, anonymous


def _elf_machine(path):
    """The machine an ELF file is for (its e_machine): an emulator's differs from its program's."""
    with open(path, "rb") as elf:
        header = elf.read(20)
    return int.from_bytes(header[18:20], "little" if header[5] == 1 else "big")


class FreshProgramTest(unittest.TestCase):
    """Each test gets the program just started, with the pointer parked away from the window so
    that no key jumps by accident."""

    binary = os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()

    def setUp(self):
        self.desktop.xdotool("mousemove", 5, 5)
        self.program = Program(self.desktop, self.binary)
        self.addCleanup(self.program.stop)
