# SPDX-License-Identifier: MIT
"""The program as a native Wayland client of KDE's compositor (kwin_wayland on a virtual
output), driven by KWin's own fake input and read through its accessibility tree, its protocol
log and KWin's scripts: what KWin itself knows of each window (its desktop entry, its parent,
whether it is minimised or active, where it stands)."""

import contextlib
import os
import unittest

from program import TITLE, Program, assert_renders_at_scale
from waiting import stays, wait_for
from kwin import KWin
from x_server import shared_desktop
from pyatspi import ROLE_MENU_ITEM, ROLE_TEXT
from gi.repository import GLib
from protocol_log import ProtocolLog

BINARY = os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")
# The desktop entry's ID, which a compositor matches a window's app_id against.
DESKTOP_ID = "org.quirkforge.jumpypad"
# (what, the control that opens it, the key that closes it)
BOXES = [("error box", "+", "Return"), ("error box", "+", "Escape"),
         ("About box", "About", "Return"), ("About box", "About", "Escape")]


class KWinTest(unittest.TestCase):
    scale = 1
    output = (1280, 1024)  # in KWin's logical pixels
    runs = 0

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()
        cls.kwin = KWin(cls.desktop, cls.scale, *cls.output)

    @classmethod
    def tearDownClass(cls):
        cls.kwin.close()

    def setUp(self):
        # Where no window opens: no key jumps by accident.
        self.kwin.input.move(self.output[0] - 2, self.output[1] - 2)
        KWinTest.runs += 1
        path = os.path.join(self.kwin.folder, f"client-{KWinTest.runs}.log")
        self.log = ProtocolLog(path)
        self.program = Program(self.desktop, BINARY, log=path,
                               env=dict(self.kwin.env, WAYLAND_DEBUG="client"))
        self.addCleanup(self.program.stop)
        self.pid = self.program.process.pid
        wait_for(lambda: (self.kwin_window(TITLE) or {}).get("active"),
                 what="KWin to show the main window and make it active")

    # What KWin knows, and where things are.

    def kwin_window(self, caption):
        return self.kwin.window(self.pid, caption)

    def state(self, caption):
        """How KWin has the window of that caption: "minimised", "active", "inactive", or None
        while there is none (a box between its going and its being shown anew)."""
        window = self.kwin_window(caption)
        if window is None:
            return None
        if window["minimized"]:
            return "minimised"
        return "active" if window["active"] else "inactive"

    def on_screen(self, accessible, top=None):
        """The centre of an accessible of the window top (the main window if None) in KWin's
        coordinates: the window's client area where KWin has it, and the control's place in it
        from the accessibility tree."""
        top = top or self.program.window
        x, y, width, height = self.program.extents(accessible)
        origin = self.program.extents(top)
        left, upper = self.kwin_window(top.name)["geometry"][:2]
        return left + x - origin[0] + width / 2, upper + y - origin[1] + height / 2

    def quiet_spot(self):
        """The empty end of the menu bar: the pointer reaches the window there but no key."""
        about = self.program.find(role=ROLE_MENU_ITEM, name="About")
        x, y = self.on_screen(about)
        return x + self.program.extents(about)[2], y

    def enter_window(self):
        self.kwin.input.move(*self.quiet_spot())

    def click(self, accessible, top=None):
        self.kwin.input.click(*self.on_screen(accessible, top))

    def open_box(self, opener):
        """Opens a box with a click and waits until KWin shows it: its accessible."""
        # Qt 6.4 may use a window's object after it is gone when a box is made while the
        # activations asked for at the last box's close are still under way (it crashes in
        # libwayland): a user's click comes once they are done, and so does the test's.
        wait_for(lambda: not self.log.activations_pending(), what="the activations done")
        if opener == "About":
            self.click(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        else:
            self.click(self.program.key(opener))
        box = wait_for(lambda: self.program.dialogs(), what=f"the box of {opener}")[0]
        wait_for(lambda: (self.kwin_window(box.name) or {}).get("active"),
                 what=f"KWin to show the box {box.name!r} and make it active")
        return box

    def close_box(self, key, what="the box"):
        # Likewise Qt 6.4 may free a frame callback twice when a window goes while the
        # compositor's answer to it is arriving: a user's key comes once the box is drawn.
        title = self.program.dialogs()[0].name
        wait_for(lambda: not self.log.frames_pending(title), what=f"{what} drawn")
        self.kwin.input.key(key)
        wait_for(lambda: not self.program.dialogs(), what=f"{what} to close with {key}")
        self.assertIsNone(self.program.process.poll())

    @contextlib.contextmanager
    def each_box(self):
        """Whatever happened to a round's box, the next round starts without one: a box left up
        is brought back by KWin and closed. Each starts with the pointer on the window."""
        self.enter_window()
        try:
            yield
        finally:
            ended = self.program.process.poll()
            self.assertIsNone(ended, f"the program ended, with {ended}")
            for _ in range(5):
                try:
                    boxes = self.program.dialogs()
                    if not boxes:
                        break
                    self.kwin.activate(self.pid, boxes[0].name)
                    self.kwin.input.key("Escape")
                    wait_for(lambda: len(self.program.dialogs()) < len(boxes), timeout=3)
                except (AssertionError, GLib.Error):
                    pass

    # The tests.

    def test_every_window_is_found_by_its_desktop_entry(self):
        for what, opener in (("error box", "+"), ("About box", "About")):
            with self.subTest(box=what), self.each_box():
                box = self.open_box(opener)
                app_ids = self.log.app_ids()  # the boxes closed before this one too
                self.assertGreaterEqual(len(app_ids), 2, app_ids)
                self.assertEqual(set(app_ids.values()), {DESKTOP_ID}, app_ids)
                # KWin finds the entry, and so the icon, by the desktop file name it takes.
                windows = self.kwin.windows(self.pid)
                self.assertEqual(sorted(w["caption"] for w in windows), sorted([TITLE, box.name]))
                self.assertEqual({w["desktopFileName"] for w in windows}, {DESKTOP_ID})
                self.close_box("Escape", what)

    def test_boxes_belong_to_the_main_window_and_are_modal(self):
        for what, opener, key in BOXES:
            with self.subTest(box=what, key=key), self.each_box():
                box = self.open_box(opener)
                toplevels = self.log.toplevels()
                main = next(n for n, (title, _) in toplevels.items() if title == TITLE)
                boxes = [n for n, (title, _) in toplevels.items() if title == box.name]
                self.assertEqual(toplevels[boxes[-1]][1], main)
                self.assertEqual(self.kwin_window(box.name)["parent"], TITLE)
                # Where the client speaks xdg_dialog_v1 (Qt 6.8 on a KWin that has it), the
                # box says it is modal, and KWin takes it so.
                if any(m.request and m.name == "bind" and m.arguments[1] == "xdg_wm_dialog_v1"
                       for m in self.log.messages()):
                    self.assertIn(boxes[-1], self.log.modal_toplevels())
                    self.assertTrue(self.kwin_window(box.name)["modal"])
                # Modal: a click on the main window presses no key, and the keyboard stays
                # with the box.
                seven = self.program.key("7")
                before = self.program.extents(seven)
                self.click(seven)
                stays(lambda: self.program.extents(seven), before, what="a key behind the box")
                self.assertEqual(self.program.display_text(), "")
                self.close_box(key, what)

    def test_a_key_flees_from_the_pointer(self):
        self.enter_window()
        five = self.program.key("5")
        x, y, width, height = self.program.extents(five)
        self.kwin.input.move(*self.on_screen(five))
        wait_for(lambda: self.program.extents(five) != (x, y, width, height), what="a jump")
        stays(lambda: self.program.extents(five), (x - 11, y - 11, width, height),
              what="the key after one jump")

    def test_a_minimised_box_comes_back_with_the_keyboard_on_a_click_on_the_window(self):
        display = self.program.find(role=ROLE_TEXT, name="Display", within=self.program.window)
        # A box's come-back can happen by accident once (a late frame): each round is a fresh
        # box, and each must pass.
        for round_ in range(3):
            for what, opener in (("error box", "+"), ("About box", "About")):
                with self.subTest(box=what, round=round_), self.each_box():
                    box = self.open_box(opener)
                    mark = self.log.end()
                    self.kwin.set_minimized(self.pid, box.name, True)
                    # KWin hands the keyboard to the main window, and the program may bring its
                    # box back at once, shown anew as a new top-level; where not, the click on
                    # the window must.
                    wait_for(lambda: self.state(box.name) == "minimised" or
                             self.log.count("xdg_surface", "get_toplevel", mark),
                             what=f"KWin to minimise the {what}")
                    self.assertTrue(self.program.dialogs())  # still up: the program waits
                    self.click(display)
                    wait_for(lambda: self.state(box.name) == "active",
                             what=f"the {what} back and active after a click on the window")
                    self.close_box("Return", what)
                    self.assertEqual(self.program.display_text(), "")

    def test_minimising_the_window_takes_its_box_along(self):
        for what, opener in (("error box", "+"), ("About box", "About")):
            with self.subTest(box=what), self.each_box():
                box = self.open_box(opener)
                self.kwin.set_minimized(self.pid, TITLE, True)
                wait_for(lambda: self.kwin_window(TITLE)["minimized"],
                         what="KWin to minimise the main window")
                wait_for(lambda: self.state(box.name) == "minimised",
                         what=f"the {what} to go with its window")
                # Restored as a task manager does: both come back, the box with the keyboard.
                self.kwin.activate(self.pid, TITLE)
                wait_for(lambda: not any(w["minimized"] for w in self.kwin.windows(self.pid)),
                         what=f"the main window and its {what} back")
                wait_for(lambda: self.state(box.name) == "active",
                         what=f"the {what} to have the keyboard")
                self.close_box("Return", what)

    def test_renders_at_the_output_scale(self):
        assert_renders_at_scale(self, self.log, self.program.extents(self.program.window)[2],
                                self.scale)


class KWinScale2Test(KWinTest):
    """The same on an output of scale 2."""
    scale = 2
    output = (1000, 800)


class KWinScale1_5Test(KWinTest):
    """The same on an output of scale 1.5: fractional where the client follows it."""
    scale = 1.5
    output = (1000, 800)


if __name__ == "__main__":
    unittest.main()
