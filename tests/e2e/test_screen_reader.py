# SPDX-License-Identifier: MIT
"""The program with a real screen reader: the release's own Orca, driven by the keyboard as a
blind user drives it, says each box's text and each result."""

import re
import unittest

from program import KEYPAD_CAPTIONS, FreshProgramTest
from screen_reader import ScreenReader
from waiting import wait_for


COLOUR_BUTTON = "Play with Form Colours"


def spoken_as(line, text):
    """Whether Orca said that display text: alone, or as a notification's (Qt 6.4's display
    shows a notification named with its text, where later Qt announces the text)."""
    return re.fullmatch(rf"(notification )?{re.escape(text)}\.?", line.strip()) is not None


def to_key(caption, start=None):
    """The Right presses that take the focus to a key: from the colour button (start None), where
    the focus starts, or from the key of caption start."""
    here = -1 if start is None else KEYPAD_CAPTIONS.index(start)
    return ["Right"] * (KEYPAD_CAPTIONS.index(caption) - here)


class ScreenReaderTest(FreshProgramTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.reader = ScreenReader(cls.desktop)
        cls.addClassCleanup(cls.reader.close)

    def setUp(self):
        self.start()

    def start(self):
        """A fresh program, once Orca has read its window and the control that has the focus."""
        mark = self.reader.mark()
        super().setUp()
        self.program.activate()
        self.reader.wait_until_said(lambda line: line.startswith(COLOUR_BUTTON), since=mark,
                                    what="the focused colour button")

    def press(self, *keys):
        """Presses the keys, and the speech they caused from then on."""
        mark = self.reader.mark()
        self.desktop.keys(*keys)
        return mark

    def test_each_box_is_read_with_its_text(self):
        boxes = [
            ('"+" on an empty display', to_key("+") + ["Return"],
             lambda line: "'' is not a valid integer value." in line, "Return"),
            ("a division by zero", to_key("0") + ["Return"] + to_key("/", "0") + ["Return"],
             lambda line: "Division by zero in module jumpypad at" in line, "Escape"),
            ("About", ["F10", "Right", "Return"],
             lambda line: "Quirkforge's Premier product - tIrMo's Calculator :)" in line,
             "Escape"),
        ]
        for name, keys, text, closer in boxes:
            with self.subTest(box=name):
                self.program.stop()
                self.start()
                mark = self.press(*keys)
                self.reader.wait_until_said(text, since=mark, what=f"the text of the {name} box")
                self.desktop.keys(closer)
                wait_for(lambda: not self.program.dialogs(), what=f"the {name} box to close")

    def test_each_result_is_spoken(self):
        # 1 + 2 = 3: each digit shows as it is pressed, "+" empties the display, "=" shows 3.
        steps = [
            (to_key("1") + ["Return"], "1"),
            (to_key("+", "1") + ["Return"], None),
            (["Left"] * 10 + ["Return"], "2"),
            (to_key("+", "2") + ["Return"], None),
            (to_key("=", "+") + ["Return"], "3"),
        ]
        for keys, shown in steps:
            mark = self.press(*keys)
            wait_for(lambda: self.program.display_text() == (shown or ""),
                     what=f"the display showing {shown!r}")
            if shown:
                self.reader.wait_until_said(lambda line: spoken_as(line, shown), since=mark,
                                            what=f"{shown!r} spoken")


if __name__ == "__main__":
    unittest.main()
