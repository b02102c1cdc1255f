# SPDX-License-Identifier: MIT
"""Long sessions of message boxes: thousands of error boxes and About boxes, opened and dismissed
with real X input, leave the program's memory where it was once Qt's own caches have filled.
A bare Qt program showing as many boxes on the same Qt says how far Qt itself goes."""

import os
import re
import subprocess
import unittest

from program import FreshProgramTest
from waiting import allowance, wait_for
from pyatspi import ROLE_MENU_ITEM

SANITIZED = os.environ.get("JUMPYPAD_SANITIZED") == "1"
# The sanitized program is several times slower, and its memory is mostly the sanitizer's: it
# gets fewer boxes and no budget.
BOXES = 1_000 if SANITIZED else 10_000
# Boxes before the first reading: Qt's own caches grow over the first boxes, over more than a
# thousand of them on newer Qt, then stay as they are; a bare Qt program's boxes do the same.
SETTLED = 100 if SANITIZED else 2_000
BUDGET_KB = 1024  # what the program may add to Qt's own growth after that, each of RSS and private
BARE_BOX_LOOP = os.environ.get("JUMPYPAD_BARE_BOX_LOOP", "build/tests/e2e/bare_box_loop")


class BoxStormTest(FreshProgramTest):
    """Boxes paced by the X server's own reports rather than by AT-SPI, which would take longer
    than the boxes themselves."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.bare_growth = None if SANITIZED else cls.measure_bare_loop()

    @classmethod
    def measure_bare_loop(cls):
        """What RSS and private memory a bare Qt program's boxes add from box SETTLED to BOXES."""
        run = subprocess.run([BARE_BOX_LOOP, str(SETTLED), str(BOXES)], env=cls.desktop.env,
                             capture_output=True, text=True, timeout=allowance(300),
                             check=True)
        readings = {int(box): (int(rss), int(private)) for box, rss, private in
                    (line.split() for line in run.stdout.splitlines())}
        return tuple(after - before for before, after in zip(readings[SETTLED], readings[BOXES]))

    def setUp(self):
        super().setUp()
        self.input = self.desktop.input()
        self.addCleanup(self.input.close)
        self.windows = self.desktop.top_level_windows()
        self.addCleanup(self.windows.close)
        self.program.activate()
        self.main_window = self.windows.focus()

    def open_box(self, opener):
        opener()
        self.input.flush()
        box = self.windows.next_mapped()
        wait_for(lambda: self.windows.focus() == box, interval=0.001,
                 what="the box to take the keyboard")
        return box

    def dismiss(self, box, key):
        """Dismissed by the key; then the main window has the keyboard back, as a window manager
        would give it."""
        self.input.key(key)
        self.input.flush()
        self.windows.wait_destroyed(box)
        self.windows.give_focus(self.main_window)

    def assert_memory_flat(self, opener, dismiss_key):
        for count in range(1, BOXES + 1):
            self.dismiss(self.open_box(opener), dismiss_key)
            if count == SETTLED:
                before = self.program.memory_kilobytes()
        after = self.program.memory_kilobytes()
        if not SANITIZED:
            for what, settled, end, bare in zip(("resident", "private"), before, after,
                                                self.bare_growth):
                grown = end - settled
                self.assertLess(grown, BUDGET_KB + max(bare, 0),
                                f"{what} memory grew by {grown} kB from box {SETTLED} to box "
                                f"{BOXES}; a bare Qt program's by {bare} kB")
        self.assertEqual(self.program.dialogs(), [])
        self.assertIsNone(self.program.process.poll())

    def test_error_boxes_opened_by_enter(self):
        for _ in range(10):  # from the colour button to "0"
            self.input.key("Right")
        self.input.key("Return")
        for _ in range(5):  # on to "/"
            self.input.key("Right")
        self.input.flush()
        wait_for(lambda: self.program.display_text() == "0", what='"0" in the display')
        divide = self.program.key("/")
        wait_for(lambda: divide.getState().contains(self.desktop.atspi.STATE_FOCUSED),
                 what='the keyboard on "/"')

        def press_enter():
            self.input.key("Return")
        box = self.open_box(press_enter)
        message = re.compile(r"Division by zero in module \S+ at [0-9A-F]{4}:[0-9A-F]{4}\.")
        self.assertIsNotNone(wait_for(lambda: self.program.desktop.atspi.findDescendant(
            self.program.dialogs()[0], lambda node: bool(message.fullmatch(node.name or ""))),
            what="the division-by-zero message"))
        self.dismiss(box, "Return")

        self.assert_memory_flat(press_enter, "Return")
        self.assertEqual(self.program.display_text(), "0")  # every failed division changed nothing

    def test_about_boxes_opened_by_clicks(self):
        about = self.program.centre(self.program.find(role=ROLE_MENU_ITEM, name="About"))

        def click_about():
            self.input.move(*about)
            self.input.press()
            self.input.release()
        self.assert_memory_flat(click_about, "Escape")


if __name__ == "__main__":
    unittest.main()
