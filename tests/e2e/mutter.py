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
# DisplayConfig's method of applying a configuration that lasts for the session only.
TEMPORARY = 1


class Mutter:
    """mutter --headless on the desktop's session bus (it needs one to start at all), with a
    runtime folder, a home and in-memory settings of its own, its monitor of that size in pixels
    and at that scale. A program started with its env talks Wayland only. The pointer is placed
    by relative motion only (the absolute kind takes a screen cast and PipeWire): a motion far up
    and left stops it at the monitor's corner, and from there this object keeps count of where it
    is. mutter moves it by each motion in logical pixels, a surface's, whatever the scale."""

    def __init__(self, desktop, width=1280, height=800, scale=1):
        """Its settings turn animations off: a window moving on its own makes the pointer's
        places inside it fractional. A fractional scale takes mutter's scaled framebuffers, as
        GNOME's display settings turn them on."""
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
            keyfile.write("[org/gnome/desktop/interface]\nenable-animations=false\n")
            if scale != int(scale):
                keyfile.write("[org/gnome/mutter]\n"
                              "experimental-features=['scale-monitor-framebuffer']\n")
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
        if scale != 1:
            self._set_scale(scale)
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

    def _set_scale(self, scale):
        """As GNOME's display settings do, for this session. A scale the monitor does not offer
        (mutter offers those that leave it at least 800 × 480 logical pixels) fails the call."""
        serial, monitors, _, _ = self.monitor_state()
        (connector, *_), modes, _ = monitors[0]
        mode = next(m for m in modes if m[6].get("is-current"))
        # mutter's own figure, which a fractional one may differ from in the last places.
        offered = [s for s in mode[5] if abs(s - scale) < 0.01]
        if not offered:
            raise ValueError(f"mutter offers the scales {mode[5]} here, not {scale}")
        self._call(DISPLAY_CONFIG, "/org/gnome/Mutter/DisplayConfig", DISPLAY_CONFIG,
                   "ApplyMonitorsConfig", GLib.Variant(
                       "(uua(iiduba(ssa{sv}))a{sv})",
                       (serial, TEMPORARY,
                        [(0, 0, offered[0], 0, True, [(connector, mode[0], {})])], {})))
        self.size = (round(self.size[0] / scale), round(self.size[1] / scale))
