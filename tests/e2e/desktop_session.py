# SPDX-License-Identifier: MIT
"""A private desktop for end-to-end tests (one per test process, as pyatspi binds itself to the
first session bus it sees): an Xvfb server, a D-Bus session with the AT-SPI
registry, the program under test, real X input through xdotool, and the accessibility tree as a
screen reader reads it; on request a Wayland compositor nested in the Xvfb server. Every process
started here dies with the test process."""

import atexit
import contextlib
import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from pyatspi import ROLE_ALERT, ROLE_DIALOG, ROLE_FRAME, ROLE_PUSH_BUTTON, ROLE_TEXT
from gi.repository import Atspi, GLib  # after pyatspi, which asks for Atspi's version

# The keys' captions in the order of their names, Button1 to Button17 (core/keypad.h).
KEYPAD_CAPTIONS = "1234567890.+-*/=C"

_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setsid()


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


def wait_for(condition, timeout=10.0, interval=0.02, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Processes:
    """Children in their own process groups, ended together. Some of them start daemons of their
    own in new sessions (the accessibility bus does); this process adopts such orphans, so that
    they are found and ended too."""

    def __init__(self):
        self._children = []
        _libc.prctl(_PR_SET_CHILD_SUBREAPER, 1)

    def start(self, command, **options):
        child = subprocess.Popen(command, preexec_fn=_die_with_parent, **options)
        self._children.append(child)
        return child

    def stop_all(self):
        for child in reversed(self._children):
            if child.poll() is None:
                try:
                    os.killpg(child.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                child.wait()
            if child.stdout:
                child.stdout.close()
        self._children.clear()
        self._end_adopted()

    @staticmethod
    def _end_adopted():
        me = os.getpid()
        while True:
            adopted = []
            for entry in os.listdir("/proc"):
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                except (OSError, ValueError, IndexError):
                    continue
                if parent == me:
                    adopted.append(int(entry))
            if not adopted:
                return
            for pid in adopted:
                try:
                    os.kill(pid, signal.SIGKILL)
                    os.waitpid(pid, 0)
                except (ProcessLookupError, ChildProcessError):
                    pass


_shared_desktop = None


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
    settings as installed (a private home: none of the user's)."""

    def __init__(self, width=1280, height=1024, depth=24, resources=None, session_bus=True,
                 window_manager=None):
        self.processes = Processes()
        self.runtime = None
        self.home = None
        # Servers starting side by side can race for a display number, and the one that loses
        # may name it and go: a server counts as started once a client connects to it.
        for _ in range(3):
            try:
                xvfb = self.processes.start(
                    ["Xvfb", "-displayfd", "1", "-screen", "0", f"{width}x{height}x{depth}",
                     "-nolisten", "tcp", "-noreset"],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            except FileNotFoundError as error:
                raise Unavailable(f"Xvfb is not installed: {error}") from error
            self.display = ":" + xvfb.stdout.readline().decode().strip()
            if self.display != ":" and subprocess.run(
                    ["xprop", "-display", self.display, "-root"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL).returncode == 0:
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
            return Screenshot(x, y, width, height, image.data)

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
        keyboard = self.input()
        try:
            for name in names:
                keyboard.key(name)
        finally:
            keyboard.close()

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

    def __init__(self, x, y, width, height, data):
        self.x, self.y, self.width, self.height = x, y, width, height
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


class Compositor:
    """weston nested in the desktop's X server, its window at the top-left corner of the X screen,
    with a socket, a runtime folder and a configuration of its own: no panel, no animations, a
    plain background. Its clients take real X input through it once the pointer has entered its
    window. A program started with its env talks Wayland only: it has no DISPLAY."""

    BACKGROUND = (32, 64, 96)

    def __init__(self, desktop, scale=1, width=1024, height=768):
        if not shutil.which("weston"):
            reason = "no Wayland compositor for end-to-end tests: weston is not installed"
            if os.environ.get("CI"):
                raise Unavailable(reason)
            raise unittest.SkipTest(reason)
        self.desktop, self.scale = desktop, scale
        self.folder = tempfile.mkdtemp(prefix="jumpypad-weston-")  # 0700, as Wayland wants
        atexit.register(shutil.rmtree, self.folder, True)
        self.size = (width * scale, height * scale)
        configuration = os.path.join(self.folder, "weston.ini")
        with open(configuration, "w") as ini:
            ini.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
                      "animation=none\nclose-animation=none\nstartup-animation=none\n"
                      "focus-animation=none\nbackground-color=0xff%02x%02x%02x\n"
                      % self.BACKGROUND)
        socket = "wayland-jumpypad"
        compositor_environment = dict(desktop.env, XDG_RUNTIME_DIR=self.folder)
        self.process = desktop.processes.start(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={socket}",
             f"--config={configuration}", f"--width={width}", f"--height={height}",
             f"--scale={scale}"],
            env=compositor_environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(os.path.join(self.folder, socket)), timeout=20,
                 what="the compositor's socket")
        # What a program needs on top of the desktop's environment to be its client.
        self.env = {"XDG_RUNTIME_DIR": self.folder, "WAYLAND_DISPLAY": socket,
                    "QT_QPA_PLATFORM": "wayland", "DISPLAY": None}
        self.wake_pointer()

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def wake_pointer(self):
        """weston follows the X pointer only once it has left its window and come back."""
        width, height = self.size
        self.desktop.xdotool("mousemove", width + 10, height + 10)
        time.sleep(0.2)
        self.desktop.xdotool("mousemove", width // 2, height // 2)
        time.sleep(0.2)


class AccessibleEvents:
    """The accessibility bus's events of the given types, as a screen reader receives them. Each
    is kept as (type, role, name, detail1, source, text), read when it is taken off the bus; text
    is what an announcement says (None for other events)."""

    def __init__(self, atspi, *types):
        self._context = GLib.MainContext.default()
        self._atspi = atspi
        self._types = types
        self.seen = []
        for event_type in types:
            atspi.Registry.registerEventListener(self._record, event_type)

    def _record(self, event):
        try:
            text = event.any_data if isinstance(event.any_data, str) else None
            self.seen.append((event.type, event.source.getRole(), event.source.name,
                              event.detail1, event.source, text))
        except Exception:  # a source that is gone by now says nothing
            pass

    def take(self):
        """Everything that has arrived."""
        while self._context.pending():
            self._context.iteration(False)
        return self.seen

    def wait_for(self, condition, timeout=10.0, what="an event"):
        """Everything that has arrived, once condition holds for it."""
        wait_for(lambda: condition(self.take()), timeout=timeout, what=what)
        return self.seen

    def close(self):
        for event_type in self._types:
            self._atspi.Registry.deregisterEventListener(self._record, event_type)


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
        from Xlib import XK
        code = self._display.keysym_to_keycode(XK.string_to_keysym(name))
        self._send(self._X.KeyPress, code)
        self._send(self._X.KeyRelease, code)

    def flush(self):
        self._display.sync()
        self._pending = 0

    def close(self):
        self.flush()
        self._display.close()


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
        deadline = time.monotonic() + timeout
        while True:
            if not self._display.pending_events():
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self._display], [], [], left)[0]:
                    raise AssertionError(f"no X event of type {kind} within {timeout} s")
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


class Program:
    """The program under test on a desktop, seen through its accessibility tree."""

    def __init__(self, desktop, binary, wrapper=(), start_timeout=30, env=None, log=None):
        """env: variables to set for the program on top of the desktop's (None unsets one); log:
        a file for what the program writes on its standard error."""
        self.desktop = desktop
        environment = {name: value for name, value in dict(desktop.env, **(env or {})).items()
                       if value is not None}
        errors = open(log, "w") if log else subprocess.DEVNULL
        self.process = desktop.processes.start([*wrapper, binary], env=environment,
                                               stdout=subprocess.DEVNULL, stderr=errors)
        if log:
            errors.close()
        self.application = wait_for(self._find_application, timeout=start_timeout,
                                    what="the program's accessible application")
        self.window = wait_for(lambda: self.find(role=ROLE_FRAME, name="tIrMo's JumpyPad"),
                               timeout=start_timeout, what="the main window")

    def _find_application(self):
        desktop = self.desktop.atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.get_process_id() == self.process.pid:
                return application
        return None

    def find(self, role=None, name=None, within=None):
        """The first accessible below within (the whole program) with that role and name."""
        def matches(node):
            return ((role is None or node.getRole() == role) and
                    (name is None or node.name == name))
        return self.desktop.atspi.findDescendant(within or self.application, matches, True)

    def key(self, caption):
        return self.find(role=ROLE_PUSH_BUTTON, name=caption, within=self.window)

    def extents(self, accessible):
        box = accessible.get_extents(self.desktop.atspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def centre(self, accessible):
        x, y, width, height = self.extents(accessible)
        return x + width // 2, y + height // 2

    def display_text(self):
        display = self.find(role=ROLE_TEXT, name="Display", within=self.window)
        return Atspi.Text.get_text(display, 0, -1)

    def point_at(self, accessible):
        """Moves the pointer onto it in one motion, and back where it was before it moved."""
        self.desktop.xdotool("mousemove", *self.centre(accessible))

    def click(self, accessible):
        """Moves the pointer onto it and clicks there; a key jumps before the click lands."""
        self.point_at(accessible)
        self.desktop.xdotool("click", "1")

    def activate(self):
        """Gives the main window the keyboard, as a window manager does when it is clicked."""
        self.desktop.xdotool("search", "--sync", "--onlyvisible", "--pid", self.process.pid,
                             "--name", "JumpyPad", "windowfocus", "--sync")
        wait_for(lambda: self.window.getState().contains(self.desktop.atspi.STATE_ACTIVE),
                 what="the main window to become active")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def memory_kilobytes(self):
        """Resident and private anonymous memory, in kB."""
        with open(f"/proc/{self.process.pid}/smaps_rollup") as summary:
            return memory_kilobytes(summary.read())

    def resident_kilobytes(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS")

    def dialogs(self):
        """The message boxes that are up."""
        found = []
        for index in range(self.application.childCount):
            window = self.application.getChildAtIndex(index)
            try:
                if window is not None and window.getRole() in (ROLE_DIALOG, ROLE_ALERT):
                    found.append(window)
            except GLib.GError:  # a box that closed while it was listed is gone
                pass
        return found

    def wait_for_exit(self, timeout=10.0):
        return self.process.wait(timeout=timeout)


def memory_kilobytes(summary):
    """Resident and private anonymous memory, in kB, from a process's smaps_rollup."""
    fields = dict(line.split(":", 1) for line in summary.splitlines() if ":" in line)
    return int(fields["Rss"].split()[0]), int(fields["Anonymous"].split()[0])


class FreshProgramTest(unittest.TestCase):
    """Each test gets the program just started, with the pointer parked away from the window so
    that no key jumps by accident."""

    binary = os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()

    def setUp(self):
        self.desktop.xdotool("mousemove", 5, 5)
        self.program = Program(self.desktop, self.binary)
        self.addCleanup(self.program.stop)
