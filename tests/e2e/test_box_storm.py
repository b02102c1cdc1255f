# SPDX-License-Identifier: MIT
"""Long sessions of message boxes: thousands of error boxes and About boxes, opened and dismissed
with real X input, leave the program's memory where it was."""

import os
import re
import unittest

from desktop_session import FreshProgramTest, wait_for
from pyatspi import ROLE_MENU_ITEM

SANITIZED = os.environ.get("JUMPYPAD_SANITIZED") == "1"
# The sanitized program is several times slower, and its memory is mostly the sanitizer's: it
# gets fewer boxes and no budget.
BOXES = 1_000 if SANITIZED else 10_000
SETTLING = 100  # boxes before the first reading: Qt fills its caches on the first few
BUDGET_KB = 1024


class BoxStormTest(FreshProgramTest):
    """Boxes paced by the X server's own reports rather than by AT-SPI, which would take longer
    than the boxes themselves."""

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
        for count in range(BOXES):
            if count == SETTLING:
                before = self.program.resident_kilobytes()
            self.dismiss(self.open_box(opener), dismiss_key)
        growth = self.program.resident_kilobytes() - before
        if not SANITIZED:
            self.assertLess(growth, BUDGET_KB,
                            f"resident memory grew by {growth} kB over {BOXES - SETTLING} boxes")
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
