# SPDX-License-Identifier: MIT
"""The program as a native Wayland client of a real compositor (weston nested in the suite's
Xvfb), driven with real X input through the compositor and read through its accessibility tree,
its protocol log and the screen. The compositor places windows where it likes, so the window is
found on the screen; the accessibility tree gives the controls' places inside it."""

import os
import time
import unittest

from program import TITLE, Program
from waiting import stays, wait_for
from wayland_compositor import Compositor
from x_server import shared_desktop
from pyatspi import ROLE_MENU_BAR, ROLE_MENU_ITEM, ROLE_PUSH_BUTTON, ROLE_TEXT
from protocol_log import ProtocolLog
from sequence import Sequence

BINARY = os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")
SANITIZED = os.environ.get("JUMPYPAD_SANITIZED") == "1"
# Under LeakSanitizer: only the leaks of the program's own code count. Full stacks, so that the
# build's suppressions find the Wayland and EGL libraries below the allocator.
SANITIZER_OPTIONS = {"LSAN_OPTIONS": os.environ.get("LSAN_OPTIONS", "") +
                     ":fast_unwind_on_malloc=0"} if SANITIZED else {}
# The desktop ID: a compositor finds the desktop entry, and its icon, by the app_id.
APP_ID = "org.quirkforge.jumpypad"
MAROON = (128, 0, 0)
HINT_YELLOW = (255, 255, 128)


class WaylandTest(unittest.TestCase):
    scale = 1
    output = (1024, 768)  # the compositor's size in its own logical pixels
    runs = 0

    @classmethod
    def setUpClass(cls):
        # Room for a box beside the main window even at scale 2.
        cls.desktop = shared_desktop(width=2048, height=1600)
        cls.compositor = Compositor(cls.desktop, cls.scale, *cls.output)

    @classmethod
    def tearDownClass(cls):
        cls.compositor.close()

    def setUp(self):
        self.park_pointer()
        WaylandTest.runs += 1
        path = os.path.join(self.compositor.folder, f"client-{WaylandTest.runs}.log")
        self.log = ProtocolLog(path)
        self.program = Program(self.desktop, BINARY, log=path,
                               env=dict(self.compositor.env, WAYLAND_DEBUG="client",
                                        **SANITIZER_OPTIONS))
        self.addCleanup(self.program.stop)
        self.find_window()

    # Where things are.

    def park_pointer(self):
        """Outside the compositor: no new window can open under the pointer."""
        width, height = self.compositor.size
        self.desktop.xdotool("mousemove", width + 10, height + 10)

    def find_window(self):
        """The client area's top-left corner on the screen: the maroon area's left and bottom
        edges (the window icon above it holds maroon too)."""
        x, y, width, height = self.program.extents(self.program.window)
        menu_height = self.program.extents(self.program.find(role=ROLE_MENU_BAR))[3]
        client = (width * self.scale, (height - menu_height) * self.scale)

        def drawn():
            found = self.desktop.screenshot().bounds(MAROON)
            return found if found and found[2] - found[0] == client[0] else None
        left, _, _, bottom = wait_for(drawn, what="the window on the screen")
        self.window_origin = (x, y)
        self.content_corner = (left, bottom - client[1] - menu_height * self.scale)

    def on_screen(self, x, y):
        """A point of the accessibility tree's coordinates on the screen."""
        return (self.content_corner[0] + (x - self.window_origin[0]) * self.scale,
                self.content_corner[1] + (y - self.window_origin[1]) * self.scale)

    def box_on_screen(self, accessible):
        x, y, width, height = self.program.extents(accessible)
        left, top = self.on_screen(x, y)
        return left, top, left + width * self.scale, top + height * self.scale

    def centre_on_screen(self, accessible):
        left, top, right, bottom = self.box_on_screen(accessible)
        return (left + right) // 2, (top + bottom) // 2

    def quiet_spot(self):
        """The empty end of the menu bar: the pointer reaches the window there but no key."""
        about = self.program.extents(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        return self.on_screen(about[0] + about[2] + 10, about[1] + about[3] // 2)

    def move_to(self, point):
        self.desktop.xdotool("mousemove", *point)

    def click_at(self, point):
        self.move_to(point)
        self.desktop.xdotool("click", "1")

    def enter_window(self):
        self.move_to(self.quiet_spot())
        time.sleep(0.2)

    def caption_bounds(self, shot, box):
        """The dark pixels of a key's caption inside box."""
        left, top, right, bottom = box
        dark = [(x, y) for y in range(top, bottom) for x in range(left, right)
                if max(shot.pixel(x, y)) < 80]
        if not dark:
            return None
        xs, ys = [x for x, _ in dark], [y for _, y in dark]
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    # The tests.

    def test_a_wayland_client_with_no_x_connection(self):
        self.assertEqual(list(self.log.toplevels().values()), [(TITLE, None)])
        clients = self.desktop.x_client_pids()
        self.assertIn(self.compositor.process.pid, clients)  # the server does name its clients
        self.assertNotIn(self.program.process.pid, clients)

    def test_renders_at_the_output_scale(self):
        messages = self.log.messages()
        scales = [m.arguments[0] for m in messages if m.interface == "wl_surface" and
                  m.name == "set_buffer_scale"]
        self.assertIn(self.scale, scales)
        surface_width = [m.arguments[2] for m in messages if m.name == "set_window_geometry"][-1]
        # create_buffer(new id, offset, width, height, stride, format)
        buffers = [m.arguments[2] for m in messages if m.name == "create_buffer"]
        self.assertIn(surface_width * self.scale, buffers)

    def test_first_jumps(self):
        self.enter_window()
        five, nine = self.program.key("5"), self.program.key("9")
        x, y, width, height = self.program.extents(five)
        before = self.desktop.screenshot()
        box_before = self.box_on_screen(five)
        self.move_to(self.centre_on_screen(five))
        wait_for(lambda: self.program.extents(five) != (x, y, width, height), what="a jump")
        stays(lambda: self.program.extents(five), (x - 11, y - 11, width, height),
              what="the key after one jump")
        self.move_to(self.quiet_spot())  # the pointer's arrow out of the picture
        time.sleep(0.2)
        after = self.desktop.screenshot()
        # On the screen the caption moved by the jump in output pixels.
        left, top, right, bottom = box_before
        shift = 11 * self.scale
        caption_before = self.caption_bounds(before, box_before)
        caption_after = self.caption_bounds(after, (left - shift, top - shift, right - shift,
                                                    bottom - shift))
        self.assertEqual(caption_after, tuple(v - shift for v in caption_before))

        nine_before = self.program.extents(nine)
        self.move_to(self.centre_on_screen(nine))
        wait_for(lambda: self.program.extents(nine) != nine_before, what="the second jump")
        time.sleep(0.3)
        self.assertEqual(self.program.extents(nine), (nine_before[0] - 7, nine_before[1] + 8,
                                                      *nine_before[2:]))
        self.assertEqual(self.program.extents(five), (x - 11, y - 11, width, height))

    def test_held_button_storm_arrives_unmerged(self):
        self.enter_window()
        key = self.program.key("=")
        x, y, width, height = self.program.extents(key)
        start_x, start_y = self.centre_on_screen(key)
        mark = self.log.end()
        motions = 2000
        # In bursts that the compositor's buffer for the program holds: weston cuts off a client
        # that falls further behind ("The Wayland connection broke"), as the sanitized program
        # can on two busy CPUs.
        burst = 100
        pointer = self.desktop.input()
        try:
            pointer.move(start_x, start_y)  # the first jump
            pointer.press()
            for step in range(1, motions + 1):
                pointer.move(start_x + step % 40, start_y + step % 7 + 1)
                if step % burst == 0:
                    pointer.flush()
                    wait_for(lambda: self.log.count("wl_pointer", "motion", since=mark) > step,
                             interval=0.05, what=f"{step + 1} motions in the protocol log")
            pointer.release()
        finally:
            pointer.close()
        received = wait_for(lambda: self.log.count("wl_pointer", "motion", since=mark) >=
                            motions + 1 and self.log.count("wl_pointer", "motion", since=mark),
                            timeout=20, what=f"{motions + 1} motions in the protocol log")
        stays(lambda: self.log.count("wl_pointer", "motion", since=mark), motions + 1, seconds=0.5,
              what="the motions in the protocol log")
        sequence = Sequence()
        jumps = [sequence.jump() for _ in range(received)]
        expected = (x + sum(dx for dx, _ in jumps), y + sum(dy for _, dy in jumps), width, height)
        wait_for(lambda: self.program.extents(key) == expected, timeout=10,
                 what=f"the key at {expected} after {received} jumps, "
                      f"seen at {self.program.extents(key)}")

    def test_hint_place_and_delay(self):
        self.enter_window()
        button = self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        left, top, right, bottom = self.box_on_screen(button)
        mark = self.log.end()
        self.move_to(((left + right) // 2, (top + bottom) // 2))
        wait_for(lambda: any(m.name == "get_popup" for m in self.log.messages(mark)), timeout=5,
                 what="the hint's pop-up")
        messages = self.log.messages(mark)
        arrived = next(m.time for m in messages if m.interface == "wl_pointer" and not m.request)
        shown = next(m.time for m in messages if m.name == "get_popup")
        self.assertGreaterEqual(shown - arrived, 800)
        self.assertLess(shown - arrived, 2000)
        main = self.log.xdg_surface_of(next(iter(self.log.toplevels())))
        popup = next(m for m in messages if m.name == "get_popup")
        # get_popup(new id xdg_popup, parent xdg_surface, positioner): a pop-up of the main window
        self.assertEqual(popup.arguments[1], ("xdg_surface", main))
        yellow = wait_for(lambda: self.desktop.screenshot().bounds(HINT_YELLOW),
                          what="the hint on the screen")
        # The frame is a 1-pixel line around the yellow.
        self.assertEqual((yellow[0] - self.scale, yellow[1] - self.scale),
                         (left, bottom + 6 * self.scale))

    def test_boxes_belong_to_the_main_window_and_are_modal(self):
        cases = [("error box", "jumpypad", "+", "Return"), ("error box", "jumpypad", "+", "Escape"),
                 ("About box", "Information", "About", "Return"),
                 ("About box", "Information", "About", "Escape")]
        self.enter_window()
        for what, caption, opener, key in cases:
            with self.subTest(box=what, key=key):
                if opener == "About":
                    self.click_at(self.centre_on_screen(
                        self.program.find(role=ROLE_MENU_ITEM, name="About")))
                else:
                    self.click_at(self.centre_on_screen(self.program.key(opener)))
                wait_for(lambda: self.program.dialogs(), what=f"the {what}")
                toplevels = self.log.toplevels()
                main = next(n for n, (title, _) in toplevels.items() if title == TITLE)
                boxes = [(number, parent) for number, (title, parent) in toplevels.items()
                         if title == caption]
                self.assertTrue(boxes, toplevels)
                box, parent = boxes[-1]
                self.assertEqual(parent, main)
                app_ids = self.log.app_ids()
                self.assertEqual((app_ids[main], app_ids[box]), (APP_ID, APP_ID))
                # Modal: the main window takes no click, and the keyboard stays with the box.
                seven = self.program.key("7")
                before = self.program.extents(seven)
                self.click_at(self.centre_on_screen(seven))
                stays(lambda: self.program.extents(seven), before, what="a key behind the box")
                self.assertEqual(self.program.display_text(), "")
                self.desktop.keys(key)
                wait_for(lambda: not self.program.dialogs(), what=f"the {what} to close")
                self.assertIsNone(self.program.process.poll())
                self.move_to(self.quiet_spot())

    def test_minimised_box_comes_back_with_its_window(self):
        self.enter_window()
        for what, opener in (("About box", "About"), ("error box", "+")):
            with self.subTest(box=what):
                frame = self.open_box_clear_of_the_window(opener)
                # Qt's title bar on this compositor: the minimise button is the third from the
                # right, its middle 63 pixels left of the frame's right edge, 15 below its top.
                left, top, right, bottom = frame
                self.click_at((right - 63 * self.scale, top + 15 * self.scale))
                self.move_to(self.quiet_spot())  # the pointer's arrow out of the box's place
                background = self.compositor.BACKGROUND
                wait_for(lambda: not self.desktop.screenshot().bounds_other_than(background,
                                                                                 frame),
                         what=f"the {what} to be minimised")
                self.assertTrue(self.program.dialogs())  # still up, and the program waits
                display = self.program.find(role=ROLE_TEXT, name="Display",
                                            within=self.program.window)
                self.click_at(self.centre_on_screen(display))
                self.move_to(self.quiet_spot())
                # Back where the compositor puts it: where it was, if the compositor brings it
                # back itself (weston 10), or wherever a box shown anew goes (weston 14).
                width, height = frame[2] - frame[0], frame[3] - frame[1]

                def back():
                    shown = self.shown_outside_the_window(self.desktop.screenshot())
                    return (shown and shown[2] - shown[0] <= width and
                            shown[3] - shown[1] <= height)
                wait_for(back, what=f"the {what} back with its window")
                self.desktop.keys("Return")
                wait_for(lambda: not self.program.dialogs(), what=f"the {what} to close")

    def window_frame(self):
        """The main window's frame on the screen, Qt's title bar included."""
        width, height = self.program.extents(self.program.window)[2:]
        left, top = self.content_corner
        s = self.scale
        return left - 3 * s, top - 30 * s, left + (width + 3) * s, top + (height + 3) * s

    def shown_outside_the_window(self, shot):
        """The smallest box holding whatever the screen shows beside the main window's frame;
        None if that is all background."""
        window_frame, output = self.window_frame(), (0, 0, *self.compositor.size)
        strips = [(0, 0, output[2], window_frame[1]), (0, window_frame[3], *output[2:]),
                  (0, 0, window_frame[0], output[3]), (window_frame[2], 0, *output[2:])]
        found = [shot.bounds_other_than(self.compositor.BACKGROUND, strip) for strip in strips]
        found = [box for box in found if box]
        if not found:
            return None
        return (min(b[0] for b in found), min(b[1] for b in found),
                max(b[2] for b in found), max(b[3] for b in found))

    def open_box_clear_of_the_window(self, opener):
        """Opens a box and finds its frame on the screen. The compositor places it where it
        likes: one that covers part of the main window is closed and opened again."""
        window_frame = self.window_frame()
        s = self.scale
        for _ in range(10):
            if opener == "About":
                self.click_at(self.centre_on_screen(
                    self.program.find(role=ROLE_MENU_ITEM, name="About")))
            else:
                self.click_at(self.centre_on_screen(self.program.key(opener)))
            box = wait_for(lambda: self.program.dialogs(), what="the box")[0]
            box_width, box_height = self.program.extents(box)[2:]
            size = ((box_width + 6) * s, (box_height + 33) * s)
            time.sleep(0.3)
            frame = self.shown_outside_the_window(self.desktop.screenshot())
            if frame:
                clear = (frame[2] <= window_frame[0] or window_frame[2] <= frame[0] or
                         frame[3] <= window_frame[1] or window_frame[3] <= frame[1])
                if clear and (frame[2] - frame[0], frame[3] - frame[1]) == size:
                    return frame
            self.desktop.keys("Escape")
            wait_for(lambda: not self.program.dialogs(), what="the box to close")
        self.fail("every box covered part of the main window")

    def test_box_closes_from_its_own_title_bar(self):
        """A box closed from outside, here from the close button that Qt draws on its title bar,
        goes like one answered, and the program goes on."""
        s = self.scale
        for opener in ("+", "About"):
            with self.subTest(opener=opener):
                frame = self.open_box_clear_of_the_window(opener)
                self.click_at((frame[2] - 17 * s, frame[1] + 15 * s))
                wait_for(lambda: not self.program.dialogs(), what="the box to close")
                self.assertIsNone(self.program.process.poll())

    def test_quit_ends_with_exit_code_0(self):
        self.enter_window()
        self.click_at(self.centre_on_screen(self.program.find(role=ROLE_MENU_ITEM, name="Quit")))
        self.assertEqual(self.program.wait_for_exit(), 0)

    def test_close_button_ends_with_exit_code_0(self):
        # Qt draws the title bar itself on this compositor: its close button stands 14 pixels
        # left of the window's right edge, in the middle of the 30-pixel bar above the menu.
        width = self.program.extents(self.program.window)[2]
        left, top = self.content_corner
        self.enter_window()
        self.click_at((left + (width - 14) * self.scale, top - 15 * self.scale))
        self.assertEqual(self.program.wait_for_exit(), 0)


class WaylandScale2Test(WaylandTest):
    """The same on an output of scale 2, where the program draws every pixel twice as fine."""
    scale = 2
    output = (1000, 760)



if __name__ == "__main__":
    unittest.main()
