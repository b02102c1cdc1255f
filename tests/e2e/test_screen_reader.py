# SPDX-License-Identifier: MIT
"""The program with a real screen reader: the release's own Orca, driven by the keyboard as a
blind user drives it, says each box's text and each result."""

import re
import time
import unittest

from program import KEYPAD_CAPTIONS, FreshProgramTest
from screen_reader import ScreenReader
from waiting import allowance, wait_for
from x_server import shared_desktop


COLOUR_BUTTON = "Play with Form Colours"
MENU_COMMANDS = ["Quit", "About"]


def echo_of(key):
    """Whether a line is Orca's echo of that key ("space", "left shift" for "shift")."""
    return lambda line: line.strip(" .").lower().endswith(key)


def spoken_as(line, text):
    """Whether Orca said that display text: alone, or as a notification's (Qt 6.4's display
    shows a notification named with its text, where later Qt announces the text)."""
    return re.fullmatch(rf"(notification )?{re.escape(text)}\.?", line.strip()) is not None


class ScreenReaderTest(FreshProgramTest):
    @classmethod
    def setUpClass(cls):
        # A window manager activates each box as it comes, as a desktop does: Orca speaks for
        # the window that is active.
        # A key held down until Orca has echoed it presses once.
        cls.desktop = shared_desktop(window_manager=["openbox", "--sm-disable"], key_repeat=False)

    def setUp(self):
        self.reader = ScreenReader(self.desktop)
        self.addCleanup(self.reader.close)
        mark = self.reader.mark()
        super().setUp()
        self.program.activate()
        self.reader.wait_until_said(lambda line: COLOUR_BUTTON in line, since=mark,
                                    what="the focused colour button")
        self.focus = -1  # the colour button's place before the keys

    def press(self, caption):
        """Moves the focus to the key with the arrows, a step at a time once Orca has named the
        control reached, and presses it with the space bar, as a blind user may; where the
        speech stood as the key went up. Orca cuts short what it is saying at each key pressed,
        and may hear of a press only after what the press did: a key pressed with the space bar
        acts as the bar goes up, once Orca has echoed it going down."""
        place = KEYPAD_CAPTIONS.index(caption)
        self.catch_up()
        step, key = (1, "Right") if place > self.focus else (-1, "Left")
        while self.focus != place:
            self.focus += step
            reached = KEYPAD_CAPTIONS[self.focus]
            # "." is said on a line of its own.
            self.step(key, lambda line: line.startswith(f"{reached} ") or line.strip() == reached,
                      f"the key {reached}")
        return self.echoed("space", "space")

    def run_command(self, command):
        """Opens the menu with F10 and moves to the command with the arrows, a step at a time
        once Orca has named the command reached, and runs it with Enter once Orca has caught
        up; where the speech stood before Enter. A command runs as Enter goes down."""
        self.catch_up()
        steps = ["F10"] + ["Right"] * MENU_COMMANDS.index(command)
        for key, reached in zip(steps, MENU_COMMANDS):
            self.step(key, lambda line: line.startswith(reached), f'the command "{reached}"')
        self.catch_up()
        mark = self.reader.mark()
        self.desktop.keys("Return")
        return mark

    def step(self, key, names, what):
        mark = self.reader.mark()
        self.desktop.keys(key)
        self.reader.wait_until_said(names, since=mark, what=f"{what} named")

    def echoed(self, key, spoken):
        """Holds the key down until Orca has echoed it; where the speech stood then. Orca hears
        of a key only once it is through with the events that came before it."""
        mark = self.reader.mark()
        with self.desktop.held(key):
            self.reader.wait_until_said(echo_of(spoken), since=mark, what=f"{key} echoed")
            return self.reader.mark()

    def catch_up(self):
        """Waits until Orca has caught up with what the program told it, by a Shift that does
        nothing else. A Shift pressed as the focus comes back from a box may reach no window, and
        Orca 43, which hears of keys from the window, does not echo it: it goes down again each
        second."""
        mark = self.reader.mark()
        deadline = time.monotonic() + allowance(20)
        while True:
            self.desktop.keys("Shift_L")
            try:
                self.reader.wait_until_said(echo_of("shift"), since=mark, timeout=1,
                                            what="Shift echoed")
                return
            except AssertionError:
                if time.monotonic() > deadline:
                    raise

    def test_each_box_is_read_with_its_text(self):
        # After a box the focus is back where it was before: on the colour button, or on the
        # key that opened the box.
        boxes = [
            ("About", [], "Quirkforge's Premier product - tIrMo's Calculator :)", "Escape"),
            ('"+" on an empty display', ["+"], "'' is not a valid integer value.", "Return"),
            ("a division by zero", ["0", "/"], "Division by zero in module jumpypad at",
             "Escape"),
        ]
        for name, captions, text, closer in boxes:
            with self.subTest(box=name):
                if captions:
                    for caption in captions:
                        mark = self.press(caption)
                else:
                    mark = self.run_command(name)
                self.reader.wait_until_said(lambda line: text in line, since=mark,
                                            what=f"the text of the {name} box")
                self.desktop.keys(closer)
                wait_for(lambda: not self.program.dialogs(), what=f"the {name} box to close")
                wait_for(lambda: self.program.window.getState().contains(
                    self.desktop.atspi.STATE_ACTIVE), what="the main window active again")

    def test_each_result_is_spoken(self):
        # 1 + 2 = 3: each digit shows as it is pressed, "+" empties the display, "=" shows 3.
        for caption, shown in [("1", "1"), ("+", ""), ("2", "2"), ("+", ""), ("=", "3")]:
            mark = self.press(caption)
            wait_for(lambda: self.program.display_text() == shown,
                     what=f"the display showing {shown!r}")
            if shown:
                self.reader.wait_until_said(lambda line: spoken_as(line, shown), since=mark,
                                            what=f"{shown!r} spoken")


if __name__ == "__main__":
    unittest.main()
