# SPDX-License-Identifier: MIT
"""The program under real window managers from Debian, as a user of such a desktop meets it: the
frame where the window asks to be, the boxes modal and transient for the main window with the
program's icon, a minimise asked by a taskbar kept while a box is up and the box back with its
window, a close by the window manager's command and by Alt+F4, the focus back on its key after
each box, and the display's text readable on the screen."""

import time
import unittest

from program import TITLE, FreshProgramTest
from waiting import stays, wait_for
from x_server import shared_desktop
from pyatspi import ROLE_PUSH_BUTTON, ROLE_TEXT
NORMAL, ICONIC = 1, 3
# The keyboard's way to the "+" key from the colour button, where the focus starts.
TO_PLUS = ["Right"] * 12


def contrast(a, b):
    """The contrast ratio of two sRGB colours, as the web's accessibility guidelines define it."""
    def luminance(colour):
        linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
                  for c in (v / 255 for v in colour)]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    darker, lighter = sorted((luminance(a), luminance(b)))
    return (lighter + 0.05) / (darker + 0.05)


class Clients:
    """The windows the window manager manages, read from the root window as a taskbar reads
    them, and the requests a taskbar or pager sends it."""

    def __init__(self, desktop):
        from Xlib import X, display, protocol
        self._X, self._protocol = X, protocol
        self._display = display.Display(desktop.display)
        self._root = self._display.screen().root

    def close(self):
        self._display.close()

    def _atom(self, name):
        return self._display.intern_atom(name)

    def _window(self, window):
        return self._display.create_resource_object("window", window)

    def _property(self, window, name):
        value = self._window(window).get_full_property(self._atom(name), 0)
        return list(value.value) if value else []

    def managed(self, stacking=False):
        """The clients, bottom to top when stacking."""
        return self._property(self._root.id,
                              "_NET_CLIENT_LIST_STACKING" if stacking else "_NET_CLIENT_LIST")

    def title(self, window):
        name = self._window(window).get_full_text_property(self._atom("_NET_WM_NAME"))
        return name or self._window(window).get_wm_name()

    def named(self, title):
        return wait_for(lambda: next((w for w in self.managed() if self.title(w) == title), None),
                        what=f"a managed window titled {title}")

    def boxes(self, main):
        return [w for w in self.managed() if w != main]

    def wm_state(self, window):
        state = self._property(window, "WM_STATE")
        return state[0] if state else None

    def net_wm_state(self, window):
        return {self._display.get_atom_name(atom) for atom in self._property(window,
                                                                             "_NET_WM_STATE")}

    def transient_for(self, window):
        owner = self._window(window).get_wm_transient_for()
        return owner.id if owner else None

    def icon_sizes(self, window):
        """The sizes of the images in _NET_WM_ICON."""
        data, sizes = self._property(window, "_NET_WM_ICON"), []
        while len(data) >= 2:
            width, height = data[0], data[1]
            sizes.append((width, height))
            data = data[2 + width * height:]
        return sizes

    def frame_origin(self, window):
        """The top-left corner of the window's frame on the screen."""
        self._display.sync()
        left, _, top, _ = self._property(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        origin = self._window(window).translate_coords(self._root, 0, 0)
        return -origin.x - left, -origin.y - top

    def viewable(self, window):
        try:
            return self._window(window).get_attributes().map_state == self._X.IsViewable
        except Exception:  # gone
            return False

    def focus_within(self, window):
        """Whether the keyboard focus is on the window or one of its own windows."""
        focus = self._display.get_input_focus().focus
        while focus and focus != self._X.NONE and focus.id != self._root.id:
            if focus.id == window:
                return True
            focus = focus.query_tree().parent
        return False

    def active(self):
        """The window the window manager takes as focused, as it says on the root window: the
        one its own keys (Alt+F4) act on."""
        active = self._property(self._root.id, "_NET_ACTIVE_WINDOW")
        return active[0] if active else None

    def _ask(self, window, message, data):
        """A request of a taskbar or pager to the window manager."""
        event = self._protocol.event.ClientMessage(
            window=self._window(window), client_type=self._atom(message),
            data=(32, (data + [0] * 5)[:5]))
        self._root.send_event(event, event_mask=self._X.SubstructureRedirectMask |
                              self._X.SubstructureNotifyMask)
        self._display.sync()

    def minimise(self, window):
        self._ask(window, "WM_CHANGE_STATE", [ICONIC])

    def unmap(self, window):
        """Takes the window off the screen behind its program's back, as a compositor or a
        workspace switch hides one."""
        self._window(window).unmap()
        self._display.sync()

    def activate(self, window):
        self._ask(window, "_NET_ACTIVE_WINDOW", [2, self._X.CurrentTime])

    def activate_and_wait(self, window):
        """Activates the window, and returns once the window manager has acted on it and named
        a window active on the root window: a key sent sooner may reach a window it hands the
        keyboard on through (IceWM focuses a blocked window, then its box)."""
        self._root.change_attributes(event_mask=self._X.PropertyChangeMask)
        self._display.sync()
        while self._display.pending_events():
            self._display.next_event()
        self.activate(window)
        active = self._atom("_NET_ACTIVE_WINDOW")

        def named():
            while self._display.pending_events():
                event = self._display.next_event()
                if event.type == self._X.PropertyNotify and event.atom == active:
                    return True
            return False
        wait_for(named, what="the window manager to name the active window")

    def open_window(self, title, x, y):
        """A window of another program, standing where it asks. Its id."""
        from Xlib import Xutil
        screen = self._display.screen()
        window = self._root.create_window(x, y, 150, 100, 0, screen.root_depth,
                                          background_pixel=screen.white_pixel)
        window.set_wm_name(title)
        window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=x, y=y, width=150,
                                   height=100)
        window.map()
        self._display.sync()
        return window.id

    def destroy(self, window):
        self._window(window).destroy()
        self._display.sync()

    def pop_ups(self, pid):
        """The windows of that process on the screen that no window manager manages: its
        hints."""
        found = []
        for window in self._root.query_tree().children:
            try:
                attributes = window.get_attributes()
                if attributes.override_redirect and attributes.map_state == self._X.IsViewable \
                        and self._property(window.id, "_NET_WM_PID") == [pid]:
                    found.append(window.id)
            except Exception:  # gone
                pass
        return found

    def ask_to_close(self, window):
        self._ask(window, "_NET_CLOSE_WINDOW", [self._X.CurrentTime, 2])


class WindowManagerTest(FreshProgramTest):
    """The tests, run under the window manager of each subclass."""

    window_manager = None

    @classmethod
    def setUpClass(cls):
        if cls.window_manager is None:
            raise unittest.SkipTest("the window manager's tests run in its own class")
        cls.desktop = shared_desktop(window_manager=cls.window_manager)

    def setUp(self):
        super().setUp()
        self.clients = Clients(self.desktop)
        self.addCleanup(self.clients.close)
        self.main = self.clients.named(TITLE)
        wait_for(lambda: self.clients.viewable(self.main), what="the main window on the screen")
        self.activate_main()

    def activate_main(self):
        """Has the window manager activate the main window, and waits until the program has
        heard of it."""
        self.clients.activate(self.main)
        wait_for(lambda: self.program.window.getState().contains(self.desktop.atspi.STATE_ACTIVE),
                 what="the main window to become active")

    def open_box(self, which, to_plus=TO_PLUS):
        """Opens a box with the keyboard, as a user does: the error box with "+" on the empty
        display (to_plus: the keys that take the focus there), the About box through the menu.
        The box's window, once it is on the screen."""
        if which == "error":
            self.desktop.keys(*to_plus, "Return")
        else:
            self.desktop.keys("F10", "Right", "Return")
        box = wait_for(lambda: next(iter(self.clients.boxes(self.main)), None),
                       what=f"the {which} box")
        wait_for(lambda: self.clients.viewable(box), what=f"the {which} box on the screen")
        wait_for(lambda: self.program.dialogs(), what=f"the {which} box's accessible")
        return box

    def close_box(self, box):
        wait_for(lambda: self.clients.focus_within(box), what="the keyboard on the box")
        self.desktop.keys("Return")
        wait_for(lambda: box not in self.clients.managed(), what="the box to close")

    def focused(self, accessible):
        return accessible.getState().contains(self.desktop.atspi.STATE_FOCUSED)

    def test_frame_stands_where_the_window_asks(self):
        self.assertEqual(self.clients.frame_origin(self.main), (350, 124))

    def test_boxes_are_modal_transient_and_carry_the_icon(self):
        main_icon = self.clients.icon_sizes(self.main)
        self.assertTrue(main_icon)
        seven = self.program.key("7")
        for which in ("error", "About"):
            with self.subTest(box=which):
                box = self.open_box(which)
                self.assertEqual(self.clients.transient_for(box), self.main)
                self.assertIn("_NET_WM_STATE_MODAL", self.clients.net_wm_state(box))
                self.assertEqual(self.clients.icon_sizes(box), main_icon)
                # Modal: a click on a key of the main window does nothing.
                before = self.program.extents(seven)
                self.program.click(seven)
                stays(lambda: self.program.extents(seven), before, what="a key behind the box")
                self.assertEqual(self.program.display_text(), "")
                self.desktop.xdotool("mousemove", 5, 5)
                self.close_box(box)

    def test_minimise_with_a_box_up_is_kept_and_restored(self):
        for which in ("error", "About"):
            with self.subTest(box=which):
                box = self.open_box(which)
                self.clients.minimise(self.main)
                wait_for(lambda: self.clients.wm_state(self.main) == ICONIC,
                         what="the main window minimised")
                time.sleep(1)  # long enough for the program to undo it, if it were to
                self.assertEqual(self.clients.wm_state(self.main), ICONIC)
                self.assertFalse(self.clients.viewable(self.main))
                self.clients.activate_and_wait(self.main)
                wait_for(lambda: self.clients.wm_state(self.main) == NORMAL and
                         self.clients.viewable(box), what="the window and its box back")
                stacking = self.clients.managed(stacking=True)
                self.assertGreater(stacking.index(box), stacking.index(self.main))
                self.close_box(box)

    def test_box_minimised_comes_back_with_its_window(self):
        """A window manager minimises a box alone, with its window (Openbox) or not at all, as it
        has no minimise button (IceWM): whichever it does, the box is back with its window."""
        for which in ("error", "About"):
            with self.subTest(box=which):
                box = self.open_box(which)
                self.clients.minimise(box)
                time.sleep(1)
                self.clients.activate_and_wait(self.main)
                wait_for(lambda: self.clients.viewable(box) and
                         self.clients.wm_state(box) == NORMAL and
                         self.clients.wm_state(self.main) == NORMAL, what="the box back")
                stacking = self.clients.managed(stacking=True)
                self.assertGreater(stacking.index(box), stacking.index(self.main))
                self.close_box(box)

    def test_click_on_the_window_brings_a_hidden_box_back_with_the_keyboard(self):
        """Whatever took the box off the screen, a click on its blocked window brings it back
        with the keyboard: Return answers it at once. A fresh box each round: every round must
        hold."""
        display = self.program.find(role=ROLE_TEXT, name="Display", within=self.program.window)
        self.desktop.keys(*TO_PLUS)  # the focus comes back there after each box
        for round, which in enumerate(("error", "About") * 3):
            with self.subTest(box=which, round=round):
                box = self.open_box(which, to_plus=[])
                # The program may bring it back at once, as the window manager hands the
                # keyboard to the main window.
                self.clients.unmap(box)
                self.assertTrue(self.program.dialogs())  # still up, and the program waits
                self.program.click(display)
                self.desktop.xdotool("mousemove", 5, 5)
                back = wait_for(lambda: next((w for w in self.clients.boxes(self.main)
                                              if self.clients.viewable(w)), None),
                                what=f"the {which} box back")
                stacking = self.clients.managed(stacking=True)
                self.assertGreater(stacking.index(back), stacking.index(self.main))
                self.close_box(back)
                self.assertEqual(self.program.display_text(), "")

    def test_focus_back_on_its_key_after_each_box(self):
        self.desktop.keys(*TO_PLUS)
        plus = self.program.key("+")
        wait_for(lambda: self.focused(plus), what='the focus on "+"')
        for which in ("error", "About", "error"):
            with self.subTest(box=which):
                box = self.open_box(which, to_plus=[])
                self.close_box(box)
                wait_for(lambda: self.focused(plus) and self.clients.focus_within(self.main),
                         what=f'the focus back on "+" after the {which} box')

    def test_no_hint_once_another_window_has_the_keyboard(self):
        """The pointer rests on the colour button, and another program's window is activated
        before the hint's 800 ms run out: no hint. Qt hears of a lost focus 100 ms late, so the
        rounds activate it in the pause's last 100 ms; a round counts only where the focus has
        moved before 800 ms have passed since the pointer was sent there."""
        other = self.clients.open_window("Another program", 1100, 850)
        self.addCleanup(lambda: (self.clients.destroy(other), wait_for(
            lambda: other not in self.clients.managed(), what="the other window to go")))
        wait_for(lambda: other in self.clients.managed() and self.clients.viewable(other),
                 what="the other window on the screen")
        button = self.program.centre(
            self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours"))
        pid = self.program.process.pid
        with self.desktop.input() as pointer:
            for delay in (None, 0.72, 0.76):
                with self.subTest(activated_after=delay):
                    for _ in range(5):
                        pointer.move(5, 5)
                        pointer.flush()
                        wait_for(lambda: not self.clients.pop_ups(pid), what="no hint")
                        self.activate_main()
                        sent = time.monotonic()
                        pointer.move(*button)
                        pointer.flush()
                        if delay is None:
                            wait_for(lambda: self.clients.pop_ups(pid), what="the hint")
                            break
                        time.sleep(max(0.0, sent + delay - time.monotonic()))
                        self.clients.activate(other)
                        wait_for(lambda: self.clients.focus_within(other),
                                 interval=0.001, what="the keyboard on the other window")
                        if time.monotonic() - sent < 0.8:
                            stays(lambda: self.clients.pop_ups(pid), [], seconds=1.5,
                                  what="the program's hints")
                            break
                    else:
                        self.skipTest("the focus never moved in time: the machine is too busy")

    def test_close_by_the_window_managers_command_ends_with_exit_code_0(self):
        self.clients.ask_to_close(self.main)
        self.assertEqual(self.program.wait_for_exit(), 0)

    def test_alt_f4_ends_with_exit_code_0(self):
        # The keyboard may reach the window before the window manager takes it as focused.
        wait_for(lambda: self.clients.focus_within(self.main) and
                 self.clients.active() == self.main, what="the keyboard on the window")
        self.desktop.chord("Alt_L", "F4")
        self.assertEqual(self.program.wait_for_exit(), 0)

    def test_display_text_reads_on_the_screen(self):
        self.desktop.keys("Right", "Return", "Right", "Return")  # "1", "2"
        wait_for(lambda: self.program.display_text() == "12", what='"12" in the display')
        display = self.program.find(role=ROLE_TEXT, name="Display", within=self.program.window)
        x, y, width, height = self.program.extents(display)

        def drawn():
            shot = self.desktop.screenshot(x + 3, y + 3, width - 6, height - 6)
            pixels = [shot.pixel(px, py) for py in range(shot.y, shot.y + shot.height)
                      for px in range(shot.x, shot.x + shot.width)]
            return pixels if len(set(pixels)) > 1 else None
        pixels = wait_for(drawn, what="the digits on the screen")
        background = max(set(pixels), key=pixels.count)
        strongest = max(contrast(pixel, background) for pixel in pixels)
        self.assertGreaterEqual(strongest, 4.5, f"the digits' colour on {background}")


class IceWMTest(WindowManagerTest):
    window_manager = ["icewm"]


class OpenboxTest(WindowManagerTest):
    window_manager = ["openbox", "--sm-disable"]


if __name__ == "__main__":
    unittest.main()
