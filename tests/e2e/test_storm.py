# SPDX-License-Identifier: MIT
"""The real program under storms of real X input: it keeps up, merges and loses nothing, keeps
its memory, and takes no input while a message box is up."""

import os
import time
import unittest

from program import KEYPAD_CAPTIONS, FreshProgramTest
from waiting import stays, wait_for
from pyatspi import ROLE_MENU_ITEM, ROLE_PUSH_BUTTON
from sequence import Sequence


class InputTest(FreshProgramTest):
    """A program with the keyboard, and an XTest line to it."""

    def setUp(self):
        super().setUp()
        self.input = self.desktop.input()
        self.addCleanup(self.input.close)
        self.program.activate()

    def window_box(self):
        return self.program.extents(self.program.window)

    def quiet_spot(self):
        """An empty place on the menu bar, right of its two commands: moves there reach the
        program but no key."""
        about = self.program.extents(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        x, y, width, _ = self.window_box()
        return about[0] + about[2] + 10, y + about[3] // 2, x + width - 5

    def uncovered(self, key, keys):
        """Whether the key's centre is its own: inside the window and under no other control."""
        cx, cy = self.program.centre(key)
        x, y, width, height = self.window_box()
        if not (x < cx < x + width and y + 30 < cy < y + height):
            return False
        colours = self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        for other in keys + [colours]:
            if other is not key:
                ox, oy, ow, oh = self.program.extents(other)
                if ox <= cx < ox + ow and oy <= cy < oy + oh:
                    return False
        return True


class StormTest(InputTest):
    def test_motion_storm(self):
        # The digits, "=" and "C": their clicks draw nothing, open no box and keep the display a
        # number.
        captions = [c for c in KEYPAD_CAPTIONS if c not in ".+-*/"]
        keys = [self.program.key(c) for c in captions]
        start = {c: self.program.extents(k)[:2] for c, k in zip(captions, keys)}
        sequence = Sequence()
        moved = {c: [0, 0] for c in captions}
        memory_before = self.program.resident_kilobytes()
        motions = 0
        bursts = 0
        settled = []  # the growth once the program has caught up with each burst
        while motions < 100_000:
            bursts += 1
            # A burst over the menu bar's empty end: no key jumps.
            left, y, right = self.quiet_spot()
            for step in range(6_000):
                self.input.move(left + step % (right - left), y + step % 2)
            motions += 6_000
            # A burst with the button held on a key: the grab sends every motion to it.
            caption, key = next((c, k) for c, k in zip(captions, keys)
                                if moved[c] == [0, 0] and self.uncovered(k, keys))
            cx, cy = self.program.centre(key)
            self.input.move(cx, cy)
            self.input.press()
            for step in range(1, 6_001):
                self.input.move(cx + step % 37 - 18, cy + step % 3 - 1)
            self.input.release()
            self.input.flush()
            for _ in range(6_001):
                dx, dy = sequence.jump()
                moved[caption][0] += dx
                moved[caption][1] += dy
            motions += 6_001
            expected = (start[caption][0] + moved[caption][0],
                        start[caption][1] + moved[caption][1])
            wait_for(lambda: self.program.extents(key)[:2] == expected, timeout=30,
                     what=lambda: f"key {caption} at {expected} after burst {bursts}, "
                                  f"seen at {self.program.extents(key)[:2]}")
            settled.append(self.program.resident_kilobytes() - memory_before)

        time.sleep(0.5)
        for caption, key in zip(captions, keys):
            expected = (start[caption][0] + moved[caption][0], start[caption][1] + moved[caption][1])
            self.assertEqual(self.program.extents(key)[:2], expected, f"key {caption}")
        # A burst's backlog leaves the heap fragmented by a megabyte or two, more or less from one
        # burst to the next, where it settles (at 2.2 MB with Qt 6.8 on 2 busy cores); what the
        # program keeps for each motion goes on growing (by 450 kB a burst at 48 bytes a key's
        # motion). The least of the last three bursts, and of the three before them.
        growth = min(settled[-3:])
        growing = growth - min(settled[-6:-3])
        if os.environ.get("JUMPYPAD_SANITIZED") != "1" and growth >= 2048 and growing >= 512:
            self.fail(f"resident memory grew by {growth} kB at the least of the last three bursts, "
                      f"{growing} kB of it since the three before, in kB after each: {settled}")

        # Still answering: the colour button gives the next colour of the sequence.
        x, y, width, height = self.window_box()
        button = self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        self.program.click(button)
        colour = sequence.colour()
        wait_for(lambda: self.desktop.pixel(x + 2, y + height - 3) == colour, timeout=10,
                 what=f"the colour {colour}")
        self.assertIsNone(self.program.process.poll())


class ModalStormTest(InputTest):
    def storm_while_modal(self):
        """Motions over every key and clicks on them and on the menu, while a box is up."""
        keys = [self.program.key(c) for c in KEYPAD_CAPTIONS]
        before = [self.program.extents(k) for k in keys]
        centres = [self.program.centre(k) for k in keys]
        about = self.program.centre(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        for round_ in range(40):
            for x, y in centres:
                for step in range(10):
                    self.input.move(x + step % 5, y + round_ % 3)
                self.input.press()
                self.input.release()
            self.input.move(*about)
            self.input.press()
            self.input.release()
        self.input.flush()
        stays(lambda: [self.program.extents(k) for k in keys], before, seconds=1.0,
              what="a key moved")
        self.assertEqual(len(self.program.dialogs()), 1, "a second box opened")

    def assert_next_colour(self, sequence):
        x, y, width, height = self.program.extents(self.program.window)
        colour = sequence.colour()
        self.program.click(self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours"))
        wait_for(lambda: self.desktop.pixel(x + 2, y + height - 3) == colour, what=f"colour {colour}")

    def test_error_box(self):
        self.program.click(self.program.key("+"))  # one jump, then the conversion error
        wait_for(lambda: len(self.program.dialogs()) == 1, what="the error box")
        self.storm_while_modal()
        self.desktop.keys("Return")
        wait_for(lambda: not self.program.dialogs(), what="the box to close")
        sequence = Sequence()
        sequence.jump()
        self.assert_next_colour(sequence)

    def test_about_box(self):
        self.program.click(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        wait_for(lambda: len(self.program.dialogs()) == 1, what="the About box")
        self.storm_while_modal()
        self.desktop.keys("Escape")
        wait_for(lambda: not self.program.dialogs(), what="the box to close")
        self.assert_next_colour(Sequence())


if __name__ == "__main__":
    unittest.main()
