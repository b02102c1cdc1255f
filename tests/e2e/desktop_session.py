# SPDX-License-Identifier: MIT
"""A private desktop for end-to-end tests (one per test process, as pyatspi binds itself to the
first session bus it sees): an Xvfb server, a D-Bus session with the AT-SPI
registry, the program under test, real X input through xdotool, and the accessibility tree as a
screen reader reads it. Every process started here dies with the test process."""

import atexit
import ctypes
import os
import signal
import subprocess
import time
import unittest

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
    """Xvfb on a free display and a session bus with the accessibility bus on it. resources are
    X resources for the session, as a desktop sets them with xrdb ("Xft.dpi: 192")."""

    def __init__(self, width=1280, height=1024, resources=None):
        self.processes = Processes()
        try:
            xvfb = self.processes.start(
                ["Xvfb", "-displayfd", "1", "-screen", "0", f"{width}x{height}x24",
                 "-nolisten", "tcp", "-noreset"],
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        except FileNotFoundError as error:
            raise Unavailable(f"Xvfb is not installed: {error}") from error
        number = xvfb.stdout.readline().decode().strip()
        if not number:
            self.processes.stop_all()
            raise Unavailable("Xvfb did not start")
        self.display = ":" + number
        if resources:
            self._set_resources(resources)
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
        import pyatspi  # noqa: imported only once the buses exist
        self.atspi = pyatspi

    def close(self):
        self.processes.stop_all()

    def _set_resources(self, resources):
        # Xvfb forgets the root window's resources when its last client goes: one stays.
        self.processes.start(["xprop", "-display", self.display, "-root", "-spy"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xrdb", "-display", self.display, "-merge"], input=resources.encode(),
                       check=True)

    def screenshot(self, x, y, width, height):
        """What the screen shows in that rectangle, read back from the X server."""
        from Xlib import X, display
        screen = display.Display(self.display)
        try:
            image = screen.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
            return Screenshot(x, y, width, height, image.data)
        finally:
            screen.close()

    def window_geometry(self, title):
        """The mapped window of that title on the screen: x, y, width, height."""
        from Xlib import display
        screen = display.Display(self.display)
        try:
            window = wait_for(lambda: self._window_named(screen, screen.screen().root, title),
                              what=f"a mapped window titled {title}")
            geometry = window.get_geometry()
            origin = window.translate_coords(screen.screen().root, 0, 0)
            return -origin.x, -origin.y, geometry.width, geometry.height
        finally:
            screen.close()

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=self.env, check=True)

    def pixel(self, x, y):
        """The colour on the screen at (x, y), read back from the X server."""
        from Xlib import X, display
        screen = display.Display(self.display)
        try:
            image = screen.screen().root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
            blue, green, red = image.data[0], image.data[1], image.data[2]
            return red, green, blue
        finally:
            screen.close()

    def input(self):
        """Real X input sent straight through XTest, as fast as the server takes it."""
        return FakeInput(self.display)

    def close_window(self, title):
        """Asks the window to close as a window manager's close command does."""
        from Xlib import X, display, protocol
        screen = display.Display(self.display)
        try:
            window = wait_for(lambda: self._window_named(screen, screen.screen().root, title),
                              what=f"a mapped window titled {title}")
            protocols = screen.intern_atom("WM_PROTOCOLS")
            delete = screen.intern_atom("WM_DELETE_WINDOW")
            message = protocol.event.ClientMessage(
                window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(message)
            screen.flush()
        finally:
            screen.close()

    def window_class(self, title):
        """WM_CLASS (instance, class) of the mapped window of that title."""
        from Xlib import display
        screen = display.Display(self.display)
        try:
            window = wait_for(lambda: self._window_named(screen, screen.screen().root, title),
                              what=f"a mapped window titled {title}")
            return window.get_wm_class()
        finally:
            screen.close()

    def _window_named(self, screen, parent, title):
        """The mapped window of that title: Qt gives its hidden helper windows the title too."""
        from Xlib import X
        for child in parent.query_tree().children:
            if child.get_wm_name() == title and child.get_attributes().map_state == X.IsViewable:
                return child
            found = self._window_named(screen, child, title)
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


class AccessibleEvents:
    """The accessibility bus's events of the given types, as a screen reader receives them. Each
    is kept as (type, role, name, detail1, source), read when it is taken off the bus."""

    def __init__(self, atspi, *types):
        from gi.repository import GLib
        self._context = GLib.MainContext.default()
        self._atspi = atspi
        self._types = types
        self.seen = []
        for event_type in types:
            atspi.Registry.registerEventListener(self._record, event_type)

    def _record(self, event):
        try:
            self.seen.append((event.type, event.source.getRoleName(), event.source.name,
                              event.detail1, event.source))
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

    def flush(self):
        self._display.sync()
        self._pending = 0

    def close(self):
        self.flush()
        self._display.close()


class Program:
    """The program under test on a desktop, seen through its accessibility tree."""

    def __init__(self, desktop, binary, wrapper=(), start_timeout=30, env=None):
        self.desktop = desktop
        self.process = desktop.processes.start([*wrapper, binary],
                                               env=dict(desktop.env, **(env or {})),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.application = wait_for(self._find_application, timeout=start_timeout,
                                    what="the program's accessible application")
        self.window = wait_for(lambda: self.find(role="frame", name="tIrMo's JumpyPad"),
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
            return ((role is None or node.getRoleName() == role) and
                    (name is None or node.name == name))
        return self.desktop.atspi.findDescendant(within or self.application, matches, True)

    def key(self, caption):
        return self.find(role="push button", name=caption, within=self.window)

    def extents(self, accessible):
        box = accessible.queryComponent().getExtents(self.desktop.atspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def centre(self, accessible):
        x, y, width, height = self.extents(accessible)
        return x + width // 2, y + height // 2

    def display_text(self):
        display = self.find(role="text", name="Display", within=self.window)
        return display.queryText().getText(0, -1)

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
            if window is not None and window.getRoleName() in ("dialog", "alert"):
                found.append(window)
        return found

    def wait_for_exit(self, timeout=10.0):
        return self.process.wait(timeout=timeout)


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
