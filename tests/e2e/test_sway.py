# SPDX-License-Identifier: MIT
"""The program as a native Wayland client of sway, as a user of that desktop meets it: its
windows named by the desktop entry, the boxes parented and modal, the keys fleeing sway's cursor,
a click on the blocked main window handing the keyboard to its box, a box put away in the
scratchpad (sway's only way to hide a window) back with a click on the main window, and the
output's scale followed. Input goes through sway itself (its seat's cursor and a virtual
keyboard), windows are read from sway's tree, the program from its accessibility tree and its
protocol log, the screen with grim."""

import math
import os
import unittest

from program import TITLE, Program, assert_first_jumps
from protocol_log import ProtocolLog
from pyatspi import ROLE_MENU_ITEM, ROLE_TEXT
from sway import Sway
from test_wayland import SANITIZER_OPTIONS
from waiting import stays, wait_for
from x_server import shared_desktop

BINARY = os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")
QT_VERSION = tuple(int(part) for part in
                   os.environ.get("JUMPYPAD_QT_VERSION", "6.4").split(".")[:2])
# The desktop entry's ID, which a compositor matches a window's app_id against.
APP_ID = "org.quirkforge.jumpypad"
MAROON = (128, 0, 0)
# Each box: how it is opened (a key or the menu item), its title.
BOXES = {"error box": ("+", "jumpypad"), "About box": ("About", "Information")}
# Under load Qt may take a box that is slow to draw for hidden and bring it back once by
# accident: each come-back is tried on a few fresh boxes, and must hold for every one.
ROUNDS = 3


class SwayTest(unittest.TestCase):
    scale = 1
    runs = 0

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()
        cls.sway = Sway(cls.desktop, cls.scale)

    @classmethod
    def tearDownClass(cls):
        cls.sway.close()

    def setUp(self):
        SwayTest.runs += 1
        path = os.path.join(self.sway.folder, f"client-{SwayTest.runs}.log")
        self.log = ProtocolLog(path)
        # The scale is set before the program starts: Qt 6.4 ignores a change while it runs.
        self.program = Program(self.desktop, BINARY, log=path,
                               env=dict(self.sway.env, WAYLAND_DEBUG="client",
                                        **SANITIZER_OPTIONS))
        self.addCleanup(self.program.stop)
        pid = self.program.process.pid
        self.main = wait_for(lambda: next((w for w in self.sway.windows(pid)
                                           if w["name"] == TITLE and w["visible"]), None),
                             what="the main window in sway's tree")
        # A Wayland client does not know where its window stands: the accessibility tree's
        # coordinates are the window's own, and sway's tree says where its surface is.
        self.origin = self.program.extents(self.program.window)[:2]
        wait_for(lambda: self.program.window.getState().contains(
            self.desktop.atspi.STATE_ACTIVE), what="the main window to become active")
        self.sway.move_to(self.quiet_spot())

    # Where things are, on sway's layout.

    def on_layout(self, x, y):
        left, top = self.sway.content(self.sway.window(TITLE, self.program.process.pid))[:2]
        return left + x - self.origin[0], top + y - self.origin[1]

    def centre(self, accessible):
        x, y, width, height = self.program.extents(accessible)
        return self.on_layout(x + width // 2, y + height // 2)

    def quiet_spot(self):
        """The empty end of the menu bar: on the main window but on no key, and clear of a box
        that sway floats in the middle of the output."""
        about = self.program.extents(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        return self.on_layout(about[0] + about[2] + 10, about[1] + about[3] // 2)

    def boxes(self):
        """The program's windows in sway's tree other than the main window."""
        return [w for w in self.sway.windows(self.program.process.pid) if w["name"] != TITLE]

    def open_box(self, what):
        opener, title = BOXES[what]
        if opener == "About":
            self.sway.click_at(self.centre(self.program.find(role=ROLE_MENU_ITEM, name="About")))
        else:
            self.sway.click_at(self.centre(self.program.key(opener)))
        self.sway.move_to(self.quiet_spot())
        wait_for(lambda: self.program.box(title), what=f"the {what}")
        return wait_for(lambda: next((w for w in self.boxes() if w["name"] == title and
                                      w["visible"] and w["focused"]), None),
                        what=f"the {what} shown with the keyboard in sway's tree")

    def close_with_return(self, what):
        """Return closes the box at once: the keyboard is on it."""
        self.sway.keys("Return")
        wait_for(lambda: not self.program.dialogs(), timeout=3,
                 what=f"Return to close the {what} at once")
        self.assertIsNone(self.program.process.poll())

    def give_the_box_the_keyboard(self, title):
        """A click on the title bar, which sway draws, of the box of that title on the screen."""
        box = wait_for(lambda: next((w for w in self.boxes() if w["name"] == title and
                                     w["visible"]), None), what=f"the box {title} on the screen")
        rect, inner = box["rect"], box["window_rect"]
        self.sway.click_at((rect["x"] + rect["width"] // 2, rect["y"] + max(inner["y"] // 2, 1)))
        self.sway.move_to(self.quiet_spot())
        wait_for(lambda: any(w["name"] == title and w["visible"] and w["focused"]
                             for w in self.boxes()), what="the keyboard on the box clicked")

    def dismiss_boxes(self):
        """Whatever a failed round left up, closed as a user would, for the next round."""
        for box in self.boxes():
            if box["in_scratchpad"]:
                self.sway.command(f"[con_id={box['id']}]", "scratchpad", "show")
            self.give_the_box_the_keyboard(box["name"])
            self.sway.keys("Return")
        wait_for(lambda: not self.program.dialogs(), what="every box closed")

    def click_the_blocked_window(self):
        """A click on the display, which takes no input even with no box up."""
        display = self.program.find(role=ROLE_TEXT, name="Display", within=self.program.window)
        self.sway.click_at(self.centre(display))
        self.sway.move_to(self.quiet_spot())

    def each_round(self, round_, rounds=ROUNDS):
        """round_(what, title) on each box, rounds times over, each time on a fresh box; what a
        failed round leaves up is closed before the next."""
        for what, (_, title) in BOXES.items():
            for number in range(rounds):
                with self.subTest(box=what, round=number):
                    try:
                        round_(what, title)
                    finally:
                        self.dismiss_boxes()

    # The tests.

    def test_windows_carry_the_desktop_entrys_id(self):
        self.assertEqual(self.main["app_id"], APP_ID)

        def round_(what, title):
            box = self.open_box(what)
            self.assertEqual(box["app_id"], APP_ID)
            self.close_with_return(what)
        self.each_round(round_, rounds=1)
        # Every top-level surface the program made asked for it.
        self.assertGreaterEqual(self.log.count("xdg_surface", "get_toplevel"), 1 + len(BOXES))
        asked = self.log.app_ids()
        self.assertEqual(asked, dict.fromkeys(asked, APP_ID))

    def test_boxes_belong_to_the_main_window_and_are_modal(self):
        dialogs_offered = "xdg_wm_dialog_v1" in self.log.globals()
        seven = self.program.key("7")

        def round_(what, title):
            box = self.open_box(what)
            toplevels = self.log.toplevels()
            main = next(n for n, (name, _) in toplevels.items() if name == TITLE)
            number, (_, parent) = [(n, t) for n, t in toplevels.items() if t[0] == title][-1]
            self.assertEqual(parent, main)
            # sway floats a window that has a parent above its tiles.
            self.assertEqual(box["type"], "floating_con")
            if dialogs_offered and QT_VERSION >= (6, 8):
                self.assertIn(number, self.log.modal_toplevels())
            # Modal: a click on a key of the main window does nothing, and the box stays up.
            before = self.program.extents(seven)
            self.sway.click_at(self.centre(seven))
            stays(lambda: self.program.extents(seven), before, what="a key behind the box")
            self.sway.move_to(self.quiet_spot())
            self.assertEqual(self.program.display_text(), "")
            self.assertTrue(self.program.box(title))
            self.give_the_box_the_keyboard(title)
            self.close_with_return(what)
        self.each_round(round_, rounds=1)

    def test_keys_flee_the_cursor(self):
        assert_first_jumps(self, self.program, lambda key: self.sway.move_to(self.centre(key)))

    def test_a_click_on_the_blocked_window_gives_the_box_the_keyboard(self):
        def round_(what, title):
            self.open_box(what)
            self.click_the_blocked_window()
            # The same box, or the box shown anew as a window of its own.
            wait_for(lambda: any(w["name"] == title and w["visible"] and w["focused"]
                                 for w in self.boxes()),
                     what=f"the keyboard back on the {what} in sway's tree")
            self.close_with_return(what)
        self.each_round(round_)

    def test_box_in_the_scratchpad_comes_back_with_a_click_on_its_window(self):
        def round_(what, title):
            box = self.open_box(what)
            self.sway.command(f"[con_id={box['id']}]", "move", "scratchpad")
            # The window sway put away; the program may bring the box back as soon as sway hands
            # the keyboard to the main window, before any click.
            wait_for(lambda: not any(w["id"] == box["id"] and w["visible"] for w in self.boxes()),
                     what=f"the {what} put away")
            self.assertTrue(self.program.box(title))  # still up: the program waits
            self.click_the_blocked_window()
            back = wait_for(lambda: next((w for w in self.boxes() if w["visible"] and
                                          w["focused"] and not w["in_scratchpad"]), None),
                            what=f"the {what} back with the keyboard")
            self.assertEqual(back["name"], title)
            # Back as a box of the main window still.
            toplevels = self.log.toplevels()
            main = next(n for n, (name, _) in toplevels.items() if name == TITLE)
            self.assertEqual([p for t, p in toplevels.values() if t == title][-1], main)
            self.close_with_return(what)
        self.each_round(round_)

    def test_renders_at_the_output_scale(self):
        output = self.sway.outputs()[0]
        self.assertEqual(output["scale"], self.scale)
        messages = self.log.messages()
        fractional = ("wp_fractional_scale_manager_v1" in self.log.globals() and
                      QT_VERSION >= (6, 5))
        width, height = [m.arguments[:2] for m in messages
                         if m.interface == "xdg_toplevel" and m.name == "configure"][-1]
        # create_buffer(new id, offset, width, height, stride, format)
        buffers = [tuple(m.arguments[2:4]) for m in messages if m.name == "create_buffer"]
        if fractional:
            preferred = [m.arguments[0] for m in messages if m.name == "preferred_scale"]
            self.assertEqual(preferred[-1], round(self.scale * 120))
            drawn = (round(width * self.scale), round(height * self.scale))
        else:
            # Without fractional scaling the output tells an integer scale, rounded up.
            scales = [m.arguments[0] for m in messages if m.name == "set_buffer_scale"]
            self.assertEqual(scales[-1], math.ceil(self.scale))
            drawn = (width * math.ceil(self.scale), height * math.ceil(self.scale))
        self.assertIn(drawn, buffers)
        # On the screen the window's colour fills its client area, in the output's pixels.
        left, top, right, bottom = self.sway.content(self.sway.window(TITLE,
                                                                      self.program.process.pid))
        shot = wait_for(lambda: self.sway.screenshot().bounds(MAROON), what="the window drawn")
        self.assertEqual(shot[0], round(left * self.scale))
        self.assertEqual(shot[2], round(right * self.scale))
        self.assertEqual(shot[3], round(bottom * self.scale))


class SwayScale2Test(SwayTest):
    """The same on an output of scale 2."""
    scale = 2


class SwayScale15Test(SwayTest):
    """The same on an output of scale 1.5, which Qt follows with fractional scaling where the
    compositor offers it (sway 1.8 on) and Qt knows it (6.5 on)."""
    scale = 1.5


if __name__ == "__main__":
    unittest.main()
