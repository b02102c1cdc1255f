# SPDX-License-Identifier: MIT
"""GNOME's compositor, mutter, headless with one virtual monitor, for the program as a native
Wayland client, driven through mutter's own remote-desktop input on the desktop's session bus."""

import atexit
import os
import shutil
import subprocess
import tempfile
import unittest

from gi.repository import Gio, GLib

from waiting import wait_for
from x_server import Unavailable

REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
DISPLAY_CONFIG = "org.gnome.Mutter.DisplayConfig"
# X keysyms, as RemoteDesktop takes keys.
KEYSYMS = {"Shift_L": 0xffe1, "Super_L": 0xffeb, "Alt_L": 0xffe9, "Tab": 0xff09,
           "Return": 0xff0d, "Escape": 0xff1b, "h": 0x68}
BTN_LEFT = 0x110


class Mutter:
    """mutter --headless on the desktop's session bus (it needs one to start at all), with a
    runtime folder, a home and in-memory settings of its own, its monitor of that size. A program
    started with its env talks Wayland only. The pointer is placed by relative motion only (the
    absolute kind takes a screen cast and PipeWire): a motion far up and left stops it at the
    monitor's corner, and from there this object keeps count of where it is."""

    def __init__(self, desktop, width=1280, height=800, settings=""):
        """settings: more of GSettings' keyfile, on top of no animations (a window moving on its
        own makes the pointer's places inside it fractional)."""
        if not shutil.which("mutter"):
            reason = "no Wayland compositor for end-to-end tests: mutter is not installed"
            if os.environ.get("CI"):
                raise Unavailable(reason)
            raise unittest.SkipTest(reason)
        self.desktop, self.size = desktop, (width, height)
        self.folder = tempfile.mkdtemp(prefix="jumpypad-mutter-")  # 0700, as Wayland wants
        atexit.register(shutil.rmtree, self.folder, True)
        socket = "wayland-jumpypad"
        configuration = os.path.join(self.folder, "config")
        os.makedirs(os.path.join(configuration, "glib-2.0", "settings"))
        with open(os.path.join(configuration, "glib-2.0", "settings", "keyfile"), "w") as keyfile:
            keyfile.write("[org/gnome/desktop/interface]\nenable-animations=false\n" + settings)
        environment = dict(desktop.env, XDG_RUNTIME_DIR=self.folder, HOME=self.folder,
                           XDG_CONFIG_HOME=configuration, GSETTINGS_BACKEND="keyfile")
        environment.pop("DISPLAY", None)
        self.log_path = os.path.join(self.folder, "mutter.log")
        with open(self.log_path, "w") as log:
            self.process = desktop.processes.start(
                ["mutter", "--headless", "--wayland", "--no-x11", f"--wayland-display={socket}",
                 "--virtual-monitor", f"{width}x{height}"],
                env=environment, stdout=log, stderr=subprocess.STDOUT)
        self.bus = Gio.DBusConnection.new_for_address_sync(
            desktop.bus_address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        wait_for(lambda: os.path.exists(os.path.join(self.folder, socket)) and
                 self._has_owner(REMOTE_DESKTOP), timeout=30, what="mutter's socket and bus name")
        self.env = {"XDG_RUNTIME_DIR": self.folder, "WAYLAND_DISPLAY": socket,
                    "QT_QPA_PLATFORM": "wayland", "DISPLAY": None}
        self.session = self._call(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop",
                                  REMOTE_DESKTOP, "CreateSession").unpack()[0]
        self._session_call("Start")
        # The seat has a keyboard only once a key came.
        self.key("Shift_L")
        self.pointer = (0, 0)
        self.home_pointer()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.bus.close_sync(None)

    def _has_owner(self, name):
        return self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", (name,))).unpack()[0]

    def _call(self, destination, path, interface, method, arguments=None):
        return self.bus.call_sync(destination, path, interface, method, arguments, None,
                                  Gio.DBusCallFlags.NONE, 10000, None)

    def _session_call(self, method, arguments=None):
        return self._call(REMOTE_DESKTOP, self.session, REMOTE_DESKTOP + ".Session", method,
                          arguments)

    # Input.

    def home_pointer(self):
        """To the monitor's top-left corner, where the pointer stops."""
        self._session_call("NotifyPointerMotionRelative", GLib.Variant("(dd)", (-10000, -10000)))
        self.pointer = (0, 0)

    def move_to(self, point):
        x, y = point
        width, height = self.size
        if not (0 <= x < width and 0 <= y < height):
            raise ValueError(f"{point} is off the monitor, where the pointer would stop")
        self._session_call("NotifyPointerMotionRelative",
                           GLib.Variant("(dd)", (x - self.pointer[0], y - self.pointer[1])))
        self.pointer = (x, y)

    def click(self):
        for pressed in (True, False):
            self._session_call("NotifyPointerButton", GLib.Variant("(ib)", (BTN_LEFT, pressed)))

    def click_at(self, point):
        self.move_to(point)
        self.click()

    def key(self, *names):
        """Each key pressed and released in turn; a chord ("Super_L+h") held together."""
        for name in names:
            chord = [KEYSYMS[part] for part in name.split("+")]
            for keysym in chord:
                self._session_call("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, True)))
            for keysym in reversed(chord):
                self._session_call("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, False)))

    # The monitor.

    def monitor_state(self):
        """DisplayConfig's GetCurrentState: (serial, monitors, logical monitors, properties)."""
        return self._call(DISPLAY_CONFIG, "/org/gnome/Mutter/DisplayConfig", DISPLAY_CONFIG,
                          "GetCurrentState").unpack()
