# SPDX-License-Identifier: MIT
"""The program as a screen reader meets it: what the controls are called and say they do, what
is heard when the display changes, where the focus goes after a box, and the menu by keyboard.
Everything is read through the accessibility bus, as Orca reads it."""

import os
import unittest

from accessibility import AccessibleEvents
from program import FreshProgramTest
from waiting import wait_for
from pyatspi import (ROLE_MENU_BAR, ROLE_MENU_ITEM, ROLE_NOTIFICATION, ROLE_PUSH_BUTTON,
                     ROLE_TEXT)

KEY_DESCRIPTIONS = [
    ("1", "One"), ("2", "Two"), ("3", "Three"), ("4", "Four"), ("5", "Five"), ("6", "Six"),
    ("7", "Seven"), ("8", "Eight"), ("9", "Nine"), ("0", "Zero"), (".", "Point"),
    ("+", "Add"), ("-", "Subtract"), ("*", "Multiply"), ("/", "Divide"), ("=", "Show total"),
    ("C", "Clear entry"),
]
COLOUR_BUTTON = "Play with Form Colours"
FOCUSED = "object:state-changed:focused"
ENABLED = "object:state-changed:enabled"
SHOWING = "object:state-changed:showing"
ANNOUNCEMENT = "object:announcement"
# From Qt 6.8 on the display announces its text; before, a notification named with it shows.
QT_VERSION = tuple(int(part) for part in os.environ["JUMPYPAD_QT_VERSION"].split(".")[:2])
ANNOUNCES = QT_VERSION >= (6, 8)


class AccessibilityTest(FreshProgramTest):
    def setUp(self):
        # Listening before the program starts, so that it knows from the first event on.
        self.events = AccessibleEvents(self.desktop.atspi, FOCUSED, SHOWING, ANNOUNCEMENT,
                                       ENABLED)
        self.addCleanup(self.events.close)
        super().setUp()
        self.atspi = self.desktop.atspi

    def has_state(self, accessible, state):
        return accessible.getState().contains(state)

    def focused(self, accessible):
        return self.has_state(accessible, self.atspi.STATE_FOCUSED)

    def focus_events_for(self, role, name, events):
        return [e for e in events if e[0] == FOCUSED and e[1] == role and e[2] == name and e[3]]

    def keys(self, *names):
        self.desktop.keys(*names)

    def test_keys_and_controls_are_described(self):
        for caption, description in KEY_DESCRIPTIONS:
            with self.subTest(key=caption):
                key = self.program.key(caption)
                self.assertIsNotNone(key)
                self.assertEqual(key.description, description)
        colours = self.program.find(role=ROLE_PUSH_BUTTON, name=COLOUR_BUTTON)
        self.assertEqual(colours.description, COLOUR_BUTTON)

        display = self.program.find(role=ROLE_TEXT, name="Display", within=self.program.window)
        self.assertTrue(self.has_state(display, self.atspi.STATE_READ_ONLY))
        self.assertFalse(self.has_state(display, self.atspi.STATE_FOCUSABLE))

        # The bevels are decoration: the client area holds only controls.
        client_area = display.parent
        roles = {client_area.getChildAtIndex(i).getRole() for i in range(client_area.childCount)}
        self.assertEqual(roles, {ROLE_PUSH_BUTTON, ROLE_TEXT} |
                         (set() if ANNOUNCES else {ROLE_NOTIFICATION}))

        menu_bar = self.program.find(role=ROLE_MENU_BAR, name="Main menu")
        self.assertEqual([(menu_bar.getChildAtIndex(i).getRole(),
                           menu_bar.getChildAtIndex(i).name) for i in range(menu_bar.childCount)],
                         [(ROLE_MENU_ITEM, "Quit"), (ROLE_MENU_ITEM, "About")])

    def test_every_key_press_is_announced(self):
        self.program.activate()
        self.keys("Right", "Return", "Right", "Return")  # "1" then "2", pressed with Enter

        def announcements(events):
            if ANNOUNCES:
                return [e[5] for e in events
                        if e[0] == ANNOUNCEMENT and e[1] == ROLE_TEXT and e[2] == "Display"]
            return [e[2] for e in events if e[0] == SHOWING and e[1] == ROLE_NOTIFICATION and e[3]]

        def check(heard, expected):
            if ANNOUNCES:
                self.assertEqual(heard, expected)
            else:  # a notification's name is read when its event is taken: the last one's is sure
                self.assertEqual(heard[-1], expected[-1])
        heard = self.events.wait_for(lambda events: len(announcements(events)) == 2,
                                     what="one announcement for each press")
        check(announcements(heard), ["1", "12"])
        self.assertEqual(self.program.display_text(), "12")
        self.program.click(self.program.key("+"))
        self.events.wait_for(lambda events: len(announcements(events)) == 3,
                             what="the click announced")
        check(announcements(self.events.take()), ["1", "12", "Empty"])

    def test_focus_comes_back_after_each_box(self):
        self.program.activate()
        self.keys(*["Right"] * 12)  # to "+"
        plus = self.program.key("+")
        wait_for(lambda: self.focused(plus), what='the focus on "+"')
        enabled = self.atspi.STATE_ENABLED

        for name, open_keys, dismiss in [("error box", ["Return"], "Return"),
                                         ("About box", ["F10", "Right", "Return"], "Escape")]:
            with self.subTest(box=name):
                self.keys(*open_keys)
                wait_for(lambda: self.program.dialogs(), what=f"the {name}")
                self.assertFalse(self.has_state(self.program.window, enabled),
                                 "the main window reads enabled under the box")
                before = len(self.events.take())
                self.keys(dismiss)
                wait_for(lambda: not self.program.dialogs(), what=f"the {name} to close")
                self.events.wait_for(
                    lambda events: self.focus_events_for(ROLE_PUSH_BUTTON, "+", events[before:]),
                    what='a focus event for "+"')
                self.assertTrue(self.focused(plus))
                self.assertTrue(self.has_state(self.program.window, enabled))
        # The keys answer at once: "." is the one before "+".
        self.keys("Left", "Return")
        wait_for(lambda: self.program.display_text() == ".", what='"." pressed')

    def test_states_kept_from_events_are_true_after_each_box(self):
        """A screen reader keeps each control's state from the events it hears: after every box,
        only the control that has the focus holds it by them, and the main window is enabled
        again by its own event. The pointer that opened the About box rests on its item as the
        box closes, moves on it and leaves it, as a user's hand does."""
        self.program.activate()
        about = self.program.find(role=ROLE_MENU_ITEM, name="About")

        def alive(source):
            try:
                return not source.getState().contains(self.atspi.STATE_DEFUNCT)
            except Exception:  # a closed box's control
                return False

        def focused_by_events(events):
            last = {}
            for event in events:
                if event[0] == FOCUSED:
                    last[(event[1], event[2])] = (event[3], event[4])
            return {control for control, (focused, source) in last.items()
                    if focused and alive(source)}

        def enabled_by_events(events):
            return [e[3] for e in events if e[0] == ENABLED and e[4] == self.program.window]

        rounds = [
            ("About box by the mouse", COLOUR_BUTTON, lambda: self.program.click(about), "Return"),
            ("error box by the keyboard", "+", lambda: self.keys(*["Right"] * 12, "Return"),
             "Return"),
            ("About box by the keyboard", "+", lambda: self.keys("F10", "Right", "Return"),
             "Escape"),
        ]
        for name, focus, open_box, dismiss in rounds:
            with self.subTest(box=name):
                before = len(self.events.take())
                open_box()
                wait_for(lambda: self.program.dialogs(), what=f"the {name}")
                self.keys(dismiss)
                wait_for(lambda: not self.program.dialogs(), what=f"the {name} to close")
                x, y = self.program.centre(about)
                hovered = len(self.events.take())
                for step in (0, 3):
                    self.desktop.xdotool("mousemove", x + step, y)
                self.events.wait_for(
                    lambda events: self.focus_events_for(ROLE_MENU_ITEM, "About",
                                                         events[hovered:]),
                    what='"About" under the pointer')
                self.desktop.xdotool("mousemove", 5, 5)
                wanted = {(ROLE_PUSH_BUTTON, focus)}
                self.events.wait_for(
                    lambda events: focused_by_events(events) == wanted,
                    what=f"only {focus!r} focused by the events")
                enabled = self.events.wait_for(
                    lambda events: enabled_by_events(events[before:])[-1:] == [1],
                    what="the main window's event: enabled again")
                self.assertEqual(enabled_by_events(enabled[before:]), [0, 1])

    def test_menu_by_keyboard(self):
        self.program.activate()
        colours = self.program.find(role=ROLE_PUSH_BUTTON, name=COLOUR_BUTTON)
        quit_item = self.program.find(role=ROLE_MENU_ITEM, name="Quit")
        about_item = self.program.find(role=ROLE_MENU_ITEM, name="About")
        x, y, width, height = self.program.extents(quit_item)
        at_rest = self.desktop.screenshot(x, y, width, height)

        for entry in ["F10", "Alt_L"]:
            with self.subTest(entry=entry):
                before = len(self.events.take())
                self.keys(entry)
                self.events.wait_for(
                    lambda events: self.focus_events_for(ROLE_MENU_ITEM, "Quit", events[before:]),
                    what='"Quit" selected')
                self.assertTrue(self.focused(quit_item))
                wait_for(lambda: self.desktop.screenshot(x, y, width, height) != at_rest,
                         what='"Quit" highlighted')
                self.keys("Right")
                wait_for(lambda: self.focused(about_item), what='"About" selected')
                self.keys("Left")
                wait_for(lambda: self.focused(quit_item), what='"Quit" selected again')
                before = len(self.events.take())
                self.keys("Escape")
                self.events.wait_for(
                    lambda events: self.focus_events_for(ROLE_PUSH_BUTTON, COLOUR_BUTTON,
                                                         events[before:]),
                    what="the focus back on the colour button")
                self.assertTrue(self.focused(colours))
                wait_for(lambda: self.desktop.screenshot(x, y, width, height) == at_rest,
                         what="the highlight gone")

        self.keys("F10", "Return")
        self.assertEqual(self.program.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
