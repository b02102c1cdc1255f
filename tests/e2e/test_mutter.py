# SPDX-License-Identifier: MIT
"""The program as a native Wayland client of GNOME's compositor, mutter (headless), driven with
mutter's own remote-desktop input and read through its accessibility tree and its protocol log.
mutter shows nothing a test could read back without a screen cast, so where a window stands is
read from the log: where the pointer enters a surface, in the surface's own coordinates, at a
place on the monitor that the test knows."""

import os
import time
import unittest

from mutter import Mutter
from program import TITLE, Program, assert_first_jumps, assert_renders_at_scale
from protocol_log import ProtocolLog
from waiting import settled, stays, wait_for
from x_server import shared_desktop
from pyatspi import ROLE_MENU_ITEM

BINARY = os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")
# The desktop entry's name, which the compositor matches windows to their entry by.
APP_ID = "org.quirkforge.jumpypad"
BOX_CAPTIONS = {"error box": "jumpypad", "About box": "Information"}


class MutterTest(unittest.TestCase):
    runs = 0
    scale = 1
    monitor = (1280, 800)  # in the monitor's pixels

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()
        cls.mutter = Mutter(cls.desktop, *cls.monitor, scale=cls.scale)

    @classmethod
    def tearDownClass(cls):
        cls.mutter.close()

    def setUp(self):
        MutterTest.runs += 1
        path = os.path.join(self.mutter.folder, f"client-{MutterTest.runs}.log")
        self.log = ProtocolLog(path)
        self.mutter.home_pointer()
        self.program = Program(self.desktop, BINARY, log=path,
                               env=dict(self.mutter.env, WAYLAND_DEBUG="client"))
        self.addCleanup(lambda: self.program.stop())
        self.main = self.surface_of(TITLE)
        self.find_window()

    def afresh_if_a_box_is_up(self):
        """After a case that failed with its box still up, the next starts on a new program."""
        if self.program.dialogs():
            self.program.stop()
            self.setUp()

    # The protocol log.

    def windows(self):
        """Every top-level the client made, in order: a Window each. libwayland hands a freed
        object's id to the next new one, so ids are followed as they live."""
        return windows(self.log.messages())

    def surface_of(self, title):
        """The wl_surface of the newest live top-level of that title."""
        return wait_for(lambda: next((w.surface for w in reversed(self.windows())
                                      if w.title == title and w.alive), None),
                        what=f"a top-level titled {title}")

    def main_geometry(self):
        """The main window's geometry in its surface as the client first set it: (x, y, width,
        height), Qt's title bar and frame included."""
        return next(m.arguments for m in self.log.messages() if m.name == "set_window_geometry")

    def focus(self, device):
        """The surface that the seat's pointer or keyboard is on (None if none) and the last
        place the pointer had on it."""
        surface, place = None, None
        for m in self.log.messages():
            if m.interface != device or m.request:
                continue
            if m.name == "enter":
                # nil: a surface the client destroyed meanwhile
                surface = m.arguments[1].id if m.arguments[1] else None
                place = m.arguments[2:4] if device == "wl_pointer" else None
            elif m.name == "leave":
                surface, place = None, None
            elif m.name == "motion":
                place = m.arguments[1:3]
        return surface, place

    # Where things are.

    def pointer_at(self, point):
        """Moves the pointer there and waits for the log to say which surface it is on (and
        where inside it), or until it stays as it was: (surface, place) as focus gives it."""
        mark = self.log.end()
        self.mutter.move_to(point)
        events = ("enter", "leave", "motion")
        try:
            wait_for(lambda: any(m.interface == "wl_pointer" and m.name in events
                                 for m in self.log.messages(mark)), timeout=0.1,
                     what="the pointer's motion")
        except AssertionError:  # over no surface before and after
            pass
        time.sleep(0.05)
        return self.focus("wl_pointer")

    def find_window(self):
        """The main window's surface on the monitor, found by moving the pointer along rows
        from the top until it enters the surface: the first row that does crosses the title
        bar, and no key jumps."""
        width, height = self.mutter.size
        # Until the compositor has put the surface on its monitor no motion can reach it.
        wait_for(lambda: any(m.interface == "wl_surface" and m.name == "enter" and not m.request
                             and m.object == self.main for m in self.log.messages()),
                 what="the main window on the monitor")
        found = None
        # mutter puts a program's first window where it put the last one's; from 48 on it
        # centres a new window on the monitor (center-new-windows, on by default there), in the
        # monitor's pixels: at a scale other than 1 the window's corner may fall between logical
        # pixels, where the pointer lands at fractional places inside it.
        geometry = self.main_geometry()
        guesses = [getattr(type(self), "last_origin", None),
                   ((width - geometry[2]) / 2 - geometry[0],
                    (height - geometry[3]) / 2 - geometry[1])]

        def origin_seen_from(point, near=None):
            """The surface's corner, where the pointer at point is on the window (within a
            pixel of near inside it, if given)."""
            surface, place = self.pointer_at(point)
            if surface != self.main or near and not all(abs(p - n) < 1 for p, n in
                                                        zip(place, near)):
                return None
            return (point[0] - place[0], point[1] - place[1])

        for guess in filter(None, guesses):
            # mutter 48 takes a moment after the window reaches its monitor before a pointer
            # lands on it, and then at other places inside for a while.
            try:
                found = wait_for(lambda: origin_seen_from((guess[0] + 20, guess[1] + 5),
                                                          near=(20, 5)),
                                 timeout=1, what="the pointer on the window where it was guessed")
                break
            except AssertionError:
                pass
        # The title bar is wider than 100 pixels and taller than 20.
        for y in range(10, height, 20) if not found else ():
            for x in range(5, width, 100):
                found = origin_seen_from((x, y))
                if found:
                    break
            if found:
                break
        self.assertIsNotNone(found, "the main window entered by the pointer nowhere")
        self.surface_origin = type(self).last_origin = found
        # No acceleration nor a window in motion: a step lands where it was sent, up to the
        # rounding of the pointer to the monitor's pixels (mutter 43 at 1.5: a third of a
        # pixel), once in the corner found and once here.
        surface, place = self.pointer_at((found[0] + 2, found[1] + 2))
        self.assertEqual(surface, self.main)
        for coordinate in place:
            self.assertAlmostEqual(coordinate, 2, delta=1)
        # Qt's title bar and frame share the surface: the content stands off its left edge by
        # the frame's side and off its top by the rest of what the surface has beyond it.
        x, y, width, height = self.program.extents(self.program.window)
        side = (geometry[2] - width) // 2
        self.window_origin = (x, y)
        self.content_corner = (self.surface_origin[0] + geometry[0] + side,
                               self.surface_origin[1] + geometry[1] + geometry[3] - height - side)

    def on_screen(self, x, y):
        return (self.content_corner[0] + x - self.window_origin[0],
                self.content_corner[1] + y - self.window_origin[1])

    def centre_on_screen(self, accessible):
        x, y, width, height = self.program.extents(accessible)
        return self.on_screen(x + width // 2, y + height // 2)

    def quiet_spot(self):
        """The empty end of the menu bar: the pointer reaches the window there but no key."""
        about = self.program.extents(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        return self.on_screen(about[0] + about[2] + 10, about[1] + about[3] // 2)

    def click_at(self, point):
        self.mutter.click_at(point)

    def open_box(self, what):
        """Opens the box, waits until it has the keyboard, and gives its surface."""
        if what == "About box":
            self.click_at(self.centre_on_screen(
                self.program.find(role=ROLE_MENU_ITEM, name="About")))
        else:
            self.click_at(self.centre_on_screen(self.program.key("+")))
        wait_for(lambda: self.program.dialogs(), what=f"the {what}")
        box = self.surface_of(BOX_CAPTIONS[what])
        wait_for(lambda: self.focus("wl_keyboard")[0] == box, what=f"the {what} to have the keys")
        return box

    def box_spot(self, box):
        """A place on the monitor where the pointer is on the box. mutter puts a box where it
        finds room: below its window, beside it or over it; the places around are tried after."""
        width, height = self.main_geometry()[2:]
        x, y = self.surface_origin
        tried = [(x + 20, y + height + 10), (x + width + 20, y + 10), (x + width // 2, y + 10),
                 (x + width // 2, y + height // 2),
                 (x + 20, y - 30), (x - 30, y + 10)]
        tried += [(x + dx, y + dy) for dy in range(-200, height + 200, 40)
                  for dx in range(-300, width + 300, 60)]
        monitor_width, monitor_height = self.mutter.size
        for point in tried:
            if 0 <= point[0] < monitor_width and 0 <= point[1] < monitor_height and \
                    self.pointer_at(point)[0] == box:
                return point
        self.fail("the box is nowhere near its window")

    def close_box(self, key, what):
        self.mutter.key(key)
        wait_for(lambda: not self.program.dialogs(), what=f"the {what} to close")

    # The tests.

    def test_every_window_names_the_desktop_entry(self):
        self.mutter.move_to(self.quiet_spot())
        for what in BOX_CAPTIONS:
            self.open_box(what)
            self.close_box("Escape", what)
        made = self.windows()
        self.assertEqual([w.title for w in made], [TITLE, *BOX_CAPTIONS.values()])
        self.assertEqual([w.app_id for w in made], [APP_ID] * 3)

    def test_boxes_belong_to_the_main_window_and_are_modal(self):
        cases = [("error box", "Return"), ("error box", "Escape"), ("About box", "Return"),
                 ("About box", "Escape")]
        self.mutter.move_to(self.quiet_spot())
        for what, key in cases:
            self.afresh_if_a_box_is_up()
            with self.subTest(box=what, key=key):
                box = self.open_box(what)
                made = self.windows()
                self.assertEqual(made[-1].surface, box)
                self.assertIs(made[-1].parent, made[0])
                # Modal: a key of the main window that the box leaves uncovered takes no click,
                # and the keyboard stays with the box. A box that told the compositor it is
                # modal (xdg_dialog_v1) has mutter give its window no pointer at all while it is
                # up: there the key is under no surface of the program.
                behind = None if made[-1].modal else self.main
                for caption in "789456123":
                    key_of_window = self.program.key(caption)
                    point = self.centre_on_screen(key_of_window)
                    if self.pointer_at(point)[0] == behind:
                        break
                else:
                    self.fail("the box covers every key")
                before = self.program.extents(key_of_window)
                self.click_at(point)
                stays(lambda: self.program.extents(key_of_window), before,
                      what="a key behind the box")
                self.assertEqual(self.program.display_text(), "")
                # The click hands the keyboard to the main window: the box takes it back, the
                # program may show it anew for that.
                wait_for(lambda: self.focus("wl_keyboard")[0] in self.box_surfaces(what),
                         timeout=5, what=f"the {what} to have the keys again")
                self.close_box(key, what)
                self.assertIsNone(self.program.process.poll())
                self.mutter.move_to(self.quiet_spot())

    def test_first_jumps(self):
        self.mutter.move_to(self.quiet_spot())
        assert_first_jumps(self, self.program,
                           lambda key: self.mutter.move_to(self.centre_on_screen(key)))

    def test_renders_at_the_monitor_scale(self):
        # Qt draws the title bar and frame in the surface too, the frame on either side.
        left, _, width, _ = self.main_geometry()
        assert_renders_at_scale(self, self.log, 2 * left + width, self.scale)

    def test_minimise_leaves_a_modal_error_box(self):
        self.check_minimise_leaves_a_modal_box("error box")

    def test_minimise_leaves_a_modal_about_box(self):
        self.check_minimise_leaves_a_modal_box("About box")

    def check_minimise_leaves_a_modal_box(self, what):
        """mutter's minimise keybinding takes no box away that says it is modal (Qt 6.8 on):
        the box stays on the screen with the keyboard, and Return closes it, so the window is
        never left without its box. Where mutter does minimise the box (43), it hands the
        keyboard to the main window, and the program may bring the box back by itself; a click
        on the window then, once the user has seen what happened, leaves the box on the monitor
        with the keyboard, so that Return closes it. Each round has a fresh box: a come-back
        can happen by accident once."""
        self.mutter.move_to(self.quiet_spot())
        for round in range(3):
            self.afresh_if_a_box_is_up()
            with self.subTest(round=round):
                box = self.open_box(what)
                spot = self.box_spot(box)
                mark = self.log.end()
                self.mutter.key("Super_L+h")
                if self.windows()[-1].modal:
                    stays(lambda: (self.focus("wl_keyboard")[0], self.pointer_at(spot)[0]),
                          (box, box), seconds=1, what=f"the {what} after mutter's minimise")
                    self.close_box("Return", what)
                    continue
                wait_for(lambda: any(m.interface == "wl_keyboard" and m.name == "leave"
                                     for m in self.log.messages(mark)),
                         what=f"the {what} to lose the keys")
                # A click within a millisecond of mutter giving a box shown anew the keyboard
                # is too fast for Qt to hear of either, and no user's.
                settled(lambda: self.keys_and_boxes(mark),
                        what="the keyboard to settle after mutter's minimise")
                self.assertTrue(self.program.dialogs())  # still up, and the program waits
                click = self.log.end()
                self.click_at(self.quiet_spot())
                wait_for(lambda: any(m.interface == "wl_pointer" and m.name == "button" and
                                     m.arguments[3] == 0 for m in self.log.messages(click)),
                         what="the click")
                # The click hands the keyboard to the window, and the box takes it back.
                back, _ = settled(lambda: self.keys_and_boxes(mark), seconds=1,
                                  what="the keyboard to settle after the click")
                self.assertIn(back, self.box_surfaces(what), f"the {what} back with the keys")
                wait_for(lambda: [m.name for m in self.log.messages() if m.object == back and
                                  m.interface == "wl_surface" and not m.request and
                                  m.name in ("enter", "leave")][-1:] == ["enter"],
                         what=f"the {what} on the monitor")
                self.close_box("Return", what)

    def test_minimising_the_window_from_its_title_bar(self):
        """Qt draws the title bar here. Where mutter lets a pointer reach the blocked window (43)
        its minimise button minimises the window, and the box is not shown anew time after time
        while it is away, though Qt takes the window for shown until it draws; switched back to,
        the window has its box with the keyboard. From 48 on, with the box declared modal, the
        click minimises nothing and the box keeps the keyboard."""
        self.mutter.move_to(self.quiet_spot())
        x, y = self.surface_origin
        # The minimise button is the third from the right, its middle 63 pixels left of the
        # surface's right edge and 15 below its top.
        minimise = (x + self.main_geometry()[2] - 63, y + 15)
        for what in BOX_CAPTIONS:
            self.afresh_if_a_box_is_up()
            with self.subTest(box=what):
                box = self.open_box(what)
                modal = self.windows()[-1].modal
                spot = self.box_spot(box) if modal else None
                # A user's pointer rests on the button before it presses there.
                self.pointer_at(minimise)
                mark = self.log.end()
                self.click_at(minimise)
                if modal:
                    stays(lambda: (self.log.count("xdg_toplevel", "set_minimized", mark),
                                   self.focus("wl_keyboard")[0], self.pointer_at(spot)[0]),
                          (0, box, box), seconds=1, what=f"the window and its {what}")
                else:
                    wait_for(lambda: self.log.count("xdg_toplevel", "set_minimized", mark),
                             what="the window's minimise")
                    # The click's activation of the window may show the box anew, once; mutter
                    # hides it with its window, or, shown after the minimise, shows it alone.
                    stays(lambda: self.log.count("xdg_surface", "get_toplevel", mark) <= 1,
                          True, seconds=4, what=f"the {what} made no more than once anew")
                    switch = self.log.end()
                    self.mutter.key("Alt_L+Tab")
                    # A box shown alone has the keyboard already: the switch hands it to the
                    # window, and the program shows the box anew.
                    wait_for(lambda: any(m.interface == "wl_keyboard" and m.name == "enter"
                                         for m in self.log.messages(switch)),
                             what="the switch to the window")
                    back, _ = settled(lambda: self.keys_and_boxes(switch),
                                      what="the keyboard to settle after the switch")
                    self.assertIn(back, self.box_surfaces(what), f"the {what} back with the keys")
                self.close_box("Return", what)
                wait_for(lambda: self.pointer_at(self.quiet_spot())[0] == self.main,
                         what="the window on the screen")

    def keys_and_boxes(self, mark):
        """The surface with the keyboard, and how many top-levels the client has made since the
        mark: what stays the same once the program is done showing a box anew."""
        return self.focus("wl_keyboard")[0], self.log.count("xdg_surface", "get_toplevel", mark)

    def box_surfaces(self, what):
        return {w.surface for w in self.windows() if w.title == BOX_CAPTIONS[what] and w.alive}


class MutterScale2Test(MutterTest):
    """The same on a monitor of scale 2."""
    scale = 2
    monitor = (2560, 1600)


class MutterScale1_5Test(MutterTest):
    """The same on a monitor of scale 1.5, with mutter's scaled framebuffers, which tell clients
    the fractional scale from mutter 44 on."""
    scale = 1.5
    monitor = (1920, 1200)


class Window:
    """A top-level as the client made it: its xdg_toplevel and wl_surface ids, title, app_id,
    parent (the Window it names), whether it told the compositor it is modal and whether it
    still lives."""

    def __init__(self, toplevel, surface):
        self.toplevel, self.surface = toplevel, surface
        self.title = self.app_id = self.parent = None
        self.modal = False
        self.alive = True


def windows(messages):
    made, xdg_surfaces, live, dialogs = [], {}, {}, {}
    for m in messages:
        if not m.request:
            continue
        if m.name == "get_xdg_surface":
            xdg_surfaces[m.arguments[0].id] = m.arguments[1].id
        elif m.name == "get_xdg_dialog":
            dialogs[m.arguments[0].id] = live.get(m.arguments[1].id)
        elif m.interface == "xdg_dialog_v1" and m.name in ("set_modal", "unset_modal"):
            if dialogs.get(m.object):
                dialogs[m.object].modal = m.name == "set_modal"
        elif m.name == "get_toplevel":
            window = Window(m.arguments[0].id, xdg_surfaces[m.object])
            made.append(window)
            live[window.toplevel] = window
        elif m.interface == "xdg_toplevel" and m.object in live:
            window = live[m.object]
            if m.name == "set_title":
                window.title = m.arguments[0]
            elif m.name == "set_app_id":
                window.app_id = m.arguments[0]
            elif m.name == "set_parent":
                window.parent = live.get(m.arguments[0].id) if m.arguments[0] else None
            elif m.name == "destroy":
                window.alive = False
                del live[m.object]
    return made


if __name__ == "__main__":
    unittest.main()
