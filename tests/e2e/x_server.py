# SPDX-License-Identifier: MIT
"""A private desktop for end-to-end tests (one per test process, as pyatspi binds itself to the
first session bus it sees): an Xvfb server, optionally a real window manager on it, a D-Bus
session with the accessibility bus, and what the X server itself tells: windows, their
geometry and pixels."""

import array
import atexit
import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from processes import Processes
from waiting import allowance, timed_out, wait_for
from x_input import FakeInput


class Unavailable(Exception):
    """The X server could not be started at all."""


def desktop_or_skip(**options):
    """A new desktop; where no X server can start at all the tests are skipped, but never on CI,
    whose test command installs one."""
    try:
        return Desktop(**options)
    except Unavailable as reason:
        if os.environ.get("CI"):
            raise
        raise unittest.SkipTest(f"no X server for end-to-end tests: {reason}") from reason


_shared_desktop = None


def _listens_on(pid, display):
    """Whether process pid listens on X display number display."""
    name = f"/tmp/.X11-unix/X{display}"
    with open("/proc/net/unix") as sockets:
        inodes = {f"socket:[{fields[6]}]" for fields in (line.split() for line in sockets)
                  if len(fields) > 7 and fields[7] in (name, "@" + name)}
    try:
        return any(os.readlink(f"/proc/{pid}/fd/{fd}") in inodes
                   for fd in os.listdir(f"/proc/{pid}/fd"))
    except OSError:  # gone
        return False


def shared_desktop(**options):
    """The one desktop of this test process, started on first use with those options."""
    global _shared_desktop
    if _shared_desktop is None:
        _shared_desktop = desktop_or_skip(**options)
        atexit.register(_shared_desktop.close)
    return _shared_desktop


class Desktop:
    """Xvfb on a free display and a session bus with the accessibility bus on it (or, asked for
    none, no session bus at all, with a private empty runtime folder where one would be found).
    resources are X resources for the session, as a desktop sets them with xrdb
    ("Xft.dpi: 192"); window_manager is the command of a window manager to run on it, with its
    settings as installed (a private home: none of the user's). Without key_repeat a key held
    down presses once, however long it is held."""

    def __init__(self, width=1280, height=1024, depth=24, resources=None, session_bus=True,
                 window_manager=None, key_repeat=True):
        self.processes = Processes()
        self.runtime = None
        self.home = None
        # Servers starting side by side (this machine's other tests' too) can race for a display
        # number, and the one that loses may name it and go, leaving the display to a server that
        # another test may end at any time: a server counts as started once a client connects
        # to it and it is the one listening there.
        for _ in range(3):
            try:
                xvfb = self.processes.start(
                    ["Xvfb", "-displayfd", "1", "-screen", "0", f"{width}x{height}x{depth}",
                     "-nolisten", "tcp", "-noreset", *([] if key_repeat else ["-r"])],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            except FileNotFoundError as error:
                raise Unavailable(f"Xvfb is not installed: {error}") from error
            self.display = ":" + xvfb.stdout.readline().decode().strip()
            if self.display != ":" and subprocess.run(
                    ["xprop", "-display", self.display, "-root"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL).returncode == 0 and \
                    _listens_on(xvfb.pid, self.display[1:]):
                break
        else:
            self.processes.stop_all()
            raise Unavailable("Xvfb did not start")
        self.server = xvfb
        if resources:
            self._set_resources(resources)
        if window_manager:
            self._start_window_manager(window_manager)
        if not session_bus:
            self.runtime = tempfile.mkdtemp()
            os.chmod(self.runtime, 0o700)
            self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                            XDG_RUNTIME_DIR=self.runtime)
            for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"):
                self.env.pop(name, None)
            self.atspi = None
            return
        bus = self.processes.start(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.bus_address = bus.stdout.readline().decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display,
                        DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                        QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.env.pop("XDG_SESSION_TYPE", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.processes.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                             env=self.env, stderr=subprocess.DEVNULL)
        # pyatspi finds the accessibility bus through this process's environment.
        os.environ.update(DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        import pyatspi
        self.atspi = pyatspi

    def close(self):
        self.processes.stop_all()
        for folder in (self.runtime, self.home):
            if folder:
                shutil.rmtree(folder, ignore_errors=True)

    def _start_window_manager(self, command):
        if not shutil.which(command[0]):
            raise Unavailable(f"{command[0]} is not installed")
        self.home = tempfile.mkdtemp(prefix="jumpypad-wm-")
        environment = dict(os.environ, DISPLAY=self.display, HOME=self.home,
                           XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.processes.start(command, env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        # A window manager names itself on the root window once it manages the screen.
        with self.x_connection() as screen:
            check = screen.intern_atom("_NET_SUPPORTING_WM_CHECK")
            root = screen.screen().root
            wait_for(lambda: root.get_full_property(check, 0), timeout=20,
                     what=f"{command[0]} to manage the screen")
            # It may name itself before it has bound its own keys (Alt+F4): a request that only
            # its event loop answers, the frame a window would get, says it is running. Asked
            # again until then: one sent before it listens reaches no one.
            from Xlib import X, protocol
            probe = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
            extents = screen.intern_atom("_NET_FRAME_EXTENTS")
            request = protocol.event.ClientMessage(
                window=probe, client_type=screen.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                data=(32, [0, 0, 0, 0, 0]))

            def answered():
                if probe.get_full_property(extents, 0):
                    return True
                root.send_event(request, event_mask=X.SubstructureRedirectMask |
                                X.SubstructureNotifyMask)
                screen.sync()
                return False
            wait_for(answered, timeout=20, interval=0.1, what=f"{command[0]} to answer a request")
            probe.destroy()

    def _set_resources(self, resources):
        # Xvfb forgets the root window's resources when its last client goes: one stays.
        self.processes.start(["xprop", "-display", self.display, "-root", "-spy"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xrdb", "-display", self.display, "-merge"], input=resources.encode(),
                       check=True)

    @contextlib.contextmanager
    def x_connection(self):
        """A connection of the test's own to the X server, closed when done."""
        from Xlib import display
        screen = display.Display(self.display)
        try:
            yield screen
        finally:
            screen.close()

    def screenshot(self, x=0, y=0, width=None, height=None):
        """What the screen shows in that rectangle (up to the screen's edges where a size is
        None), read back from the X server."""
        from Xlib import X
        with self.x_connection() as screen:
            root = screen.screen().root
            if width is None or height is None:
                geometry = root.get_geometry()
                width = geometry.width - x if width is None else width
                height = geometry.height - y if height is None else height
            image = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
            return Screenshot(x, y, width, height, image.data,
                              big_endian=screen.display.info.image_byte_order == X.MSBFirst)

    def big_endian(self):
        """Whether the X server sends images with the most significant byte first."""
        from Xlib import X
        with self.x_connection() as screen:
            return screen.display.info.image_byte_order == X.MSBFirst

    def window_geometry(self, title):
        """The mapped window of that title on the screen: x, y, width, height."""
        with self.x_connection() as screen:
            window = self._wait_for_window(screen, title)
            geometry = window.get_geometry()
            origin = window.translate_coords(screen.screen().root, 0, 0)
            return -origin.x, -origin.y, geometry.width, geometry.height

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=self.env, check=True)

    def x_client_pids(self):
        """The process of every client connected to the X server, as the server knows them."""
        from Xlib.ext import res
        with self.x_connection() as screen:
            answer = screen.res_query_client_ids([{"client": 0, "mask": res.LocalClientPIDMask}])
            return {pid for client in answer.ids for pid in client.value}

    def pixel(self, x, y):
        """The colour on the screen at (x, y), read back from the X server."""
        return self.screenshot(x, y, 1, 1).pixel(x, y)

    def input(self):
        """Real X input sent straight through XTest, as fast as the server takes it."""
        return FakeInput(self.display)

    def keys(self, *names):
        """Presses and releases each key of those keysym names in turn ("F10", "Alt_L") on its own
        keycode, with no modifier: xdotool may hold one down with a key that its keymap also
        lists at a higher level (with Debian testing's, F10 goes with Alt)."""
        with self.input() as keyboard:
            for name in names:
                keyboard.key(name)

    def chord(self, *names):
        """Holds down each key of those keysym names in turn and lets them go ("Alt_L", "F4"). Not
        xdotool's "alt+F4": it binds a spare keycode for "alt" and back, and a window manager
        that rebinds its own keys on each keymap change may miss the F4 meanwhile."""
        with self.input() as keyboard:
            keyboard.chord(*names)

    @contextlib.contextmanager
    def held(self, name):
        """The key of that keysym name held down while the block runs, let go after it."""
        with self.input() as keyboard:
            keyboard.key_down(name)
            keyboard.flush()
            try:
                yield
            finally:
                keyboard.key_up(name)

    def top_level_windows(self):
        """The server's reports of top-level windows coming and going."""
        return TopLevelWindows(self.display)

    def close_window(self, title):
        """Asks the window to close as a window manager's close command does."""
        from Xlib import X, protocol
        with self.x_connection() as screen:
            window = self._wait_for_window(screen, title)
            protocols = screen.intern_atom("WM_PROTOCOLS")
            delete = screen.intern_atom("WM_DELETE_WINDOW")
            message = protocol.event.ClientMessage(
                window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(message)
            # The server drops what it has not read yet of a client that hangs up: the round trip
            # makes sure the message went out before the connection closes.
            screen.sync()

    def window_class(self, title):
        """WM_CLASS (instance, class) of the mapped window of that title."""
        with self.x_connection() as screen:
            return self._wait_for_window(screen, title).get_wm_class()

    def _wait_for_window(self, screen, title):
        return wait_for(lambda: self._window_named(screen.screen().root, title),
                        what=f"a mapped window titled {title}")

    def _window_named(self, parent, title):
        """The mapped window of that title: Qt gives its hidden helper windows the title too."""
        from Xlib import X
        for child in parent.query_tree().children:
            if child.get_wm_name() == title and child.get_attributes().map_state == X.IsViewable:
                return child
            found = self._window_named(child, title)
            if found:
                return found
        return None


class Screenshot:
    """Pixels in screen coordinates, as (red, green, blue)."""

    def __init__(self, x, y, width, height, data, big_endian=False):
        """data: 32-bit pixels (0xXXRRGGBB) in the X server's byte order, kept as B, G, R, X."""
        self.x, self.y, self.width, self.height = x, y, width, height
        if big_endian:
            pixels = array.array("I", data)  # 4 bytes each, swapped whatever this machine's order
            pixels.byteswap()
            data = pixels.tobytes()
        self._data = data

    def pixel(self, x, y):
        offset = ((y - self.y) * self.width + (x - self.x)) * 4
        blue, green, red = self._data[offset], self._data[offset + 1], self._data[offset + 2]
        return red, green, blue

    def __eq__(self, other):
        return ((self.x, self.y, self.width, self.height, self._data) ==
                (other.x, other.y, other.width, other.height, other._data))

    def bounds(self, colour, within=None):
        """The smallest (left, top, right, bottom) holding every pixel of that colour (right and
        bottom exclusive) inside within, a box of the same form (the whole picture if None)."""
        left, top, right, bottom = self._inside(within)
        red, green, blue = colour
        pattern = re.compile(re.escape(bytes((blue, green, red))) + b".", re.DOTALL)
        found = None
        for y in range(top, bottom):
            row = (y * self.width + left) * 4
            columns = [(match.start() - row) // 4
                       for match in pattern.finditer(self._data, row, row + (right - left) * 4)
                       if (match.start() - row) % 4 == 0]
            if columns:
                found = self._grow(found, left + columns[0], y, left + columns[-1] + 1)
        return self._on_screen(found)

    def bounds_other_than(self, colour, within=None):
        """The smallest box, of the same form, holding every pixel inside within that is not of
        that colour; None if they all are."""
        left, top, right, bottom = self._inside(within)
        width = right - left
        red, green, blue = colour
        plain = bytes((blue, green, red)) * width
        found = None
        for y in range(top, bottom):
            start = (y * self.width + left) * 3
            row = self._colours[start:start + width * 3]
            if row != plain:
                first = _first_difference(row, plain)
                last = len(row) - 1 - _first_difference(row[::-1], plain[::-1])
                found = self._grow(found, left + first // 3, y, left + last // 3 + 1)
        return self._on_screen(found)

    def _inside(self, within):
        """A box in screen coordinates as one in the picture's, cut to the picture."""
        if within is None:
            return 0, 0, self.width, self.height
        left, top, right, bottom = within
        return (max(left - self.x, 0), max(top - self.y, 0), min(right - self.x, self.width),
                min(bottom - self.y, self.height))

    @staticmethod
    def _grow(found, left, y, right):
        if found is None:
            return left, y, right, y + 1
        return min(found[0], left), found[1], max(found[2], right), y + 1

    def _on_screen(self, box):
        if box is None:
            return None
        left, top, right, bottom = box
        return left + self.x, top + self.y, right + self.x, bottom + self.y

    @property
    def _colours(self):
        """The picture without its spare bytes: three per pixel."""
        if not hasattr(self, "_packed"):
            packed = bytearray(len(self._data) // 4 * 3)
            for channel in range(3):
                packed[channel::3] = self._data[channel::4]
            self._packed = bytes(packed)
        return self._packed


def _first_difference(a, b):
    """The index of the first byte where two equally long, different byte strings differ."""
    low, high = 0, len(a)
    while high - low > 1:
        middle = (low + high) // 2
        if a[low:middle] == b[low:middle]:
            low = middle
        else:
            high = middle
    return low


class TopLevelWindows:
    """Top-level windows as the X server reports them, and the keyboard focus: enough to pace
    input on message boxes at the server's speed, without a round trip through AT-SPI."""

    def __init__(self, display_name):
        from Xlib import X, display
        self._X = X
        self._display = display.Display(display_name)
        self._display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self._display.sync()

    def _next(self, kind, timeout):
        import select
        seconds = allowance(timeout)
        deadline = time.monotonic() + seconds
        while True:
            if not self._display.pending_events():
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self._display], [], [], left)[0]:
                    raise timed_out(seconds, f"an X event of type {kind}")
            event = self._display.next_event()
            if event.type == kind and not event.send_event:
                return event.window.id

    def next_mapped(self, timeout=10.0):
        """The next top-level window to appear."""
        return self._next(self._X.MapNotify, timeout)

    def wait_destroyed(self, window, timeout=10.0):
        while self._next(self._X.DestroyNotify, timeout) != window:
            pass

    def focus(self):
        return self._display.get_input_focus().focus.id

    def caption(self, window):
        """The window's title as a window manager shows it: (_NET_WM_NAME, WM_NAME)."""
        handle = self._display.create_resource_object("window", window)
        utf8 = handle.get_full_text_property(self._display.intern_atom("_NET_WM_NAME"))
        return utf8, handle.get_wm_name()

    def give_focus(self, window):
        """Gives the window the keyboard, as a window manager does when it is clicked."""
        self._display.create_resource_object("window", window).set_input_focus(
            self._X.RevertToParent, self._X.CurrentTime)
        self._display.sync()

    def close(self):
        self._display.close()
