# SPDX-License-Identifier: MIT
"""Real X input, sent straight through XTest."""


class FakeInput:
    def __init__(self, display_name):
        from Xlib import X, display
        from Xlib.ext import xtest
        self._X, self._xtest = X, xtest
        self._display = display.Display(display_name)
        self._pending = 0

    def _send(self, *event, **where):
        self._xtest.fake_input(self._display, *event, **where)
        self._pending += 1
        if self._pending >= 256:
            self.flush()

    def move(self, x, y):
        self._send(self._X.MotionNotify, x=x, y=y)

    def press(self):
        self._send(self._X.ButtonPress, 1)

    def release(self):
        self._send(self._X.ButtonRelease, 1)

    def key(self, name):
        """A press and release of the key of that keysym name ("Return", "Right")."""
        self.chord(name)

    def chord(self, *names):
        """The keys of those keysym names ("Alt_L", "F4") pressed in turn, then released in the
        reverse order."""
        for name in names:
            self.key_down(name)
        for name in reversed(names):
            self.key_up(name)

    def key_down(self, name):
        """The key of that keysym name pressed, on the keycode the keymap has for it."""
        self._send(self._X.KeyPress, self._keycode(name))

    def key_up(self, name):
        self._send(self._X.KeyRelease, self._keycode(name))

    def _keycode(self, name):
        from Xlib import XK
        return self._display.keysym_to_keycode(XK.string_to_keysym(name))

    def flush(self):
        self._display.sync()
        self._pending = 0

    def close(self):
        self.flush()
        self._display.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
