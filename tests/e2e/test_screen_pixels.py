# SPDX-License-Identifier: MIT
"""The program on an X screen finer than 96 pixels per inch, and under a user's fractional Qt
scale: the window in screen pixels, jumps of at most 11 screen pixels, and bevels with all four
1-pixel edges. Each class needs a desktop of its own, so each runs in a process of its own."""

import os
import unittest

from program import TITLE, Program
from waiting import stays, wait_for
from x_server import shared_desktop
from pyatspi import ROLE_MENU_BAR, ROLE_MENU_ITEM

MAROON = (128, 0, 0)
REACH = 3

# The bevels in client coordinates (left, top, right, bottom, the last two exclusive) where the
# layout rule puts them: with "0" 30 pixels high at 192 pixels per inch, 15 at 96.
BEVELS = {
    192: {"Bevel1": (45, 150, 392, 542), "Bevel2": (75, 30, 362, 122)},
    96: {"Bevel1": (23, 75, 196, 271), "Bevel2": (38, 15, 181, 61)},
}
LOWERED = {"Bevel1": True, "Bevel2": False}


def binary():
    return os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")


class Window:
    """The main window as the screen shows it, in device pixels."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.x, self.y, self.width, self.height = desktop.window_geometry(TITLE)
        wait_for(lambda: self._menu_height() is not None, what="the window painted")
        self.menu_height = self._menu_height()
        self.client_x, self.client_y = self.x, self.y + self.menu_height

    def shot(self):
        return self.desktop.screenshot(self.x, self.y, self.width, self.height)

    def _menu_height(self):
        # Down the right-hand column the menu bar ends where the window's colour begins.
        shot = self.shot()
        column = self.x + self.width - 3
        for row in range(self.y, self.y + self.height):
            if shot.pixel(column, row) == MAROON:
                return row - self.y
        return None

    def edge(self, shot, device_x, device_y, horizontal):
        """The pixels across an edge, REACH each side of where it should be: the line and the
        window's colour round it."""
        if horizontal:  # a vertical edge, crossed along a row
            points = [(device_x + step, device_y) for step in range(-REACH, REACH + 1)]
        else:
            points = [(device_x, device_y + step) for step in range(-REACH, REACH + 1)]
        return [shot.pixel(self.client_x + x, self.client_y + y) for x, y in points
                if self.x <= self.client_x + x < self.x + self.width and
                self.y <= self.client_y + y < self.y + self.height]


def grey(colour):
    return colour[0] == colour[1] == colour[2]


class BevelChecks:
    """Each bevel edge is one grey line of 1 device pixel with the window's colour on both
    sides; a lowered frame's top and left are darker than its bottom and right."""

    def check_bevels(self, window, pixels_per_inch, ratio):
        shot = window.shot()
        for name, (left, top, right, bottom) in BEVELS[pixels_per_inch].items():
            device = lambda logical: round(logical * ratio)
            third_x = device(left + (right - left) // 3)
            third_y = device(top + (bottom - top) // 3)
            edges = {
                "top": window.edge(shot, third_x, device(top), horizontal=False),
                "left": window.edge(shot, device(left), third_y, horizontal=True),
                "right": window.edge(shot, device(right) - 1, third_y, horizontal=True),
                "bottom": window.edge(shot, third_x, device(bottom) - 1, horizontal=False),
            }
            lines = {}
            for side, pixels in edges.items():
                line = [colour for colour in pixels if colour != MAROON]
                with self.subTest(bevel=name, edge=side):
                    self.assertEqual(len(line), 1, f"{name} {side} edge across: {pixels}")
                    self.assertTrue(grey(line[0]), f"{name} {side} edge: {line[0]}")
                    lines[side] = line[0][0]
            if len(lines) == 4:
                darker = (lines["top"] < lines["bottom"] and lines["left"] < lines["right"])
                self.assertEqual(darker, LOWERED[name], f"{name}: {lines}")


class HighResolutionTest(unittest.TestCase, BevelChecks):
    """Xft.dpi 192, as a desktop at 200 % sets it."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop(resources="Xft.dpi: 192\n")

    def setUp(self):
        self.desktop.xdotool("mousemove", 5, 5)
        self.program = Program(self.desktop, binary())
        self.addCleanup(self.program.stop)

    def test_window_in_screen_pixels(self):
        self.assertEqual(self.program.extents(self.program.window)[:2], (350, 124))
        window = Window(self.desktop)
        self.assertEqual((window.x, window.y), (350, 124))
        self.assertEqual((window.width, window.height - window.menu_height), (419, 545))
        menu_bar = self.program.find(role=ROLE_MENU_BAR, within=self.program.window)
        self.assertEqual(self.program.extents(menu_bar)[3], window.menu_height)
        # The first key stands where the rule puts it: (75, 165) in the client area.
        key = self.program.key("1")
        self.assertEqual(self.program.extents(key)[:2],
                         (window.client_x + 75, window.client_y + 165))

    def test_first_jump_is_11_screen_pixels(self):
        key = self.program.key("5")
        x, y, width, height = self.program.extents(key)
        self.assertEqual((width, height), (62, 62))
        self.program.point_at(key)
        wait_for(lambda: self.program.extents(key) != (x, y, width, height), what="a jump")
        stays(lambda: self.program.extents(key), (x - 11, y - 11, width, height),
              what="the key after one jump")
        # On the screen too, not only in what the program reports.
        window = Window(self.desktop)
        shot = window.shot()
        left, top = x - 11 - window.client_x, y - 11 - window.client_y
        row = window.client_y + top + 30
        self.assertEqual(shot.pixel(window.client_x + left - 1, row), MAROON)
        self.assertNotEqual(shot.pixel(window.client_x + left + 2, row), MAROON)

    def test_bevels_have_four_edges(self):
        self.check_bevels(Window(self.desktop), 192, 1)

    def test_about_box_scaled_from_its_96_ppi_place(self):
        self.program.click(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        wait_for(self.program.dialogs, what="the About box")
        x, y, width, height = self.desktop.window_geometry("Information")
        # Laid out at 96 pixels per inch it was half as large, and centred on the 1280 x 1024
        # screen; scaled up, it keeps that top-left corner.
        self.assertLessEqual(abs(x - (1280 - round(width / 2)) // 2), 1, (x, y, width, height))
        self.assertLessEqual(abs(y - (1024 - round(height / 2)) // 2), 1, (x, y, width, height))
        self.desktop.keys("Escape")
        wait_for(lambda: not self.program.dialogs(), what="the About box to close")


class FractionalScaleTest(unittest.TestCase, BevelChecks):
    """A user's own QT_SCALE_FACTOR enlarges the program; its bevels keep all four edges."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()

    def test_bevels_have_four_edges(self):
        for ratio in (1.25, 1.5):
            with self.subTest(scale=ratio):
                self.desktop.xdotool("mousemove", 5, 5)
                program = Program(self.desktop, binary(), env={"QT_SCALE_FACTOR": str(ratio)})
                try:
                    window = Window(self.desktop)
                    # The client area is the rule's at 96 pixels per inch, enlarged.
                    self.assertEqual(window.width, round(209 * ratio))
                    self.check_bevels(window, 96, ratio)
                finally:
                    program.stop()
