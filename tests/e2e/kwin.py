# SPDX-License-Identifier: MIT
"""KDE's compositor, kwin_wayland, on a virtual output, for the program as a native Wayland
client: driven by KWin's own fake input and read through KWin scripts over D-Bus, on the
desktop's session bus."""

import atexit
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import unittest

from gi.repository import Gio, GLib

from waiting import wait_for
from x_server import Unavailable

# Linux input event codes (linux/input-event-codes.h), as KWin's fake input takes them.
BTN_LEFT = 0x110
KEY_CODES = {"Escape": 1, "Return": 28, "space": 57}

_REPORTER_PATH = "/org/quirkforge/jumpypad/KWinReport"
_REPORTER_INTERFACE = "org.quirkforge.jumpypad.KWinReport"
_REPORTER_XML = f"""<node><interface name="{_REPORTER_INTERFACE}">
<method name="Report"><arg type="s" name="text" direction="in"/></method>
</interface></node>"""

# What every script sees first: the names of KWin 6 for what KWin 5 calls otherwise, and each
# window as a test reads it.
_PRELUDE = """
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
function active() {
    return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}
function activate(w) {
    if (workspace.activeWindow !== undefined) workspace.activeWindow = w;
    else workspace.activeClient = w;
}
function describe(w) {
    // KWin 5 gives scripts the surface's place, which is the client area under its own frame.
    var g = w.clientGeometry || w.bufferGeometry, parent = w.transientFor;
    return {caption: w.caption, pid: w.pid, desktopFileName: w.desktopFileName,
            minimized: w.minimized, active: w === active(), modal: w.modal,
            parent: parent ? parent.caption : null,
            geometry: [g.x, g.y, g.width, g.height]};
}
function report(value) {
    callDBus("%(service)s", "%(path)s", "%(interface)s", "Report", JSON.stringify(value));
}
"""


class KWin:
    """kwin_wayland --virtual with a socket, a runtime folder, a home and a configuration of its
    own (no animations), on the desktop's session bus, where its scripting interface is. A
    program started with its env talks Wayland only: it has no DISPLAY."""

    def __init__(self, desktop, scale=1, width=1280, height=1024):
        """width and height: the output's size in its own logical pixels."""
        installed = shutil.which("kwin_wayland")
        if not installed:
            reason = "no Wayland compositor for end-to-end tests: kwin_wayland is not installed"
            if os.environ.get("CI"):
                raise Unavailable(reason)
            raise unittest.SkipTest(reason)
        self.desktop, self.scale = desktop, scale
        self.folder = tempfile.mkdtemp(prefix="jumpypad-kwin-")  # 0700, as Wayland wants
        atexit.register(shutil.rmtree, self.folder, True)
        # Debian gives the binary file capabilities, which a root process may not take on in a
        # container; a plain copy has none and runs the same.
        binary = os.path.join(self.folder, "kwin_wayland")
        shutil.copy(installed, binary)
        configuration = os.path.join(self.folder, "config")
        os.makedirs(configuration)
        with open(os.path.join(configuration, "kwinrc"), "w") as rc:
            rc.write("[Compositing]\nAnimationSpeed=0\n[KDE]\nAnimationDurationFactor=0\n"
                     "[Windows]\nFocusStealingPreventionLevel=0\n")
        with open(os.path.join(configuration, "kdeglobals"), "w") as rc:
            rc.write("[KDE]\nAnimationDurationFactor=0\n")
        version = subprocess.run([binary, "--version"], capture_output=True, text=True,
                                 env=dict(os.environ, XDG_RUNTIME_DIR=self.folder)).stdout
        self.version = tuple(int(n) for n in re.search(r"(\d+)\.(\d+)", version).groups())
        physical = (round(width * scale), round(height * scale))
        if self.version >= (6, 0):
            # KWin 6 takes the size in logical pixels, and an output's scale from its own
            # settings only, where a new virtual output starts at 1 whatever --scale says.
            size = (width, height)
            with open(os.path.join(configuration, "kwinoutputconfig.json"), "w") as settings:
                json.dump(_output_settings(physical, scale), settings)
        else:
            size = physical
        self.socket = "wayland-jumpypad"
        environment = {name: value for name, value in desktop.env.items()
                       if name not in ("DISPLAY", "QT_QPA_PLATFORM",
                                       "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
        environment.update(XDG_RUNTIME_DIR=self.folder, HOME=self.folder,
                           XDG_CONFIG_HOME=configuration, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                           KWIN_COMPOSE="Q")
        self.log_path = os.path.join(self.folder, "kwin.log")
        with open(self.log_path, "w") as log:
            self.process = desktop.processes.start(
                [binary, "--virtual", "--no-lockscreen", "--no-global-shortcuts",
                 "--no-kactivities", f"--socket={self.socket}", f"--width={size[0]}",
                 f"--height={size[1]}", f"--scale={scale}"],
                env=environment, stdout=log, stderr=subprocess.STDOUT)
        wait_for(lambda: self.process.poll() is not None or
                 os.path.exists(os.path.join(self.folder, self.socket)), timeout=30,
                 what="KWin's socket")
        if self.process.poll() is not None:
            raise AssertionError(f"kwin_wayland ended at start: {self.log_text()}")
        self.env = {"XDG_RUNTIME_DIR": self.folder, "WAYLAND_DISPLAY": self.socket,
                    "QT_QPA_PLATFORM": "wayland", "DISPLAY": None}
        self._bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self._reports = []
        node = Gio.DBusNodeInfo.new_for_xml(_REPORTER_XML)
        # GLib 2.84 replaces the binding's register_object (deprecated there) with this.
        register = (getattr(self._bus, "register_object_with_closures2", None) or
                    self._bus.register_object)
        self._registration = register(_REPORTER_PATH, node.interfaces[0], self._on_report,
                                      None, None)
        self._scripts = 0
        wait_for(self._scripting_ready, timeout=30, what="KWin's scripting on the session bus")
        self.input = FakeInput(os.path.join(self.folder, self.socket))

    def log_text(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()[-3000:]

    def close(self):
        self.input.close()
        self._bus.unregister_object(self._registration)
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    # KWin's scripts.

    def _on_report(self, connection, sender, path, interface, method, parameters, invocation):
        self._reports.append(parameters.unpack()[0])
        invocation.return_value(None)

    def _call(self, path, interface, method, signature=None, *arguments):
        return self._bus.call_sync(
            "org.kde.KWin", path, interface, method,
            GLib.Variant(signature, arguments) if signature else None, None,
            Gio.DBusCallFlags.NONE, 10000, None).unpack()

    def _scripting_ready(self):
        try:
            self._call("/Scripting", "org.kde.kwin.Scripting", "isScriptLoaded", "(s)", "none")
            return True
        except GLib.Error:
            return False

    def run(self, body, timeout=10.0):
        """Runs a KWin script and gives back what it reported: body calls report(value) once,
        with the prelude's windows, describe(), active() and activate() at hand."""
        self._scripts += 1
        name = f"jumpypad-test-{os.getpid()}-{self._scripts}"
        path = os.path.join(self.folder, name + ".js")
        with open(path, "w") as script:
            script.write(_PRELUDE % {"service": self._bus.get_unique_name(),
                                     "path": _REPORTER_PATH, "interface": _REPORTER_INTERFACE})
            script.write(body)
        self._reports.clear()
        number = self._call("/Scripting", "org.kde.kwin.Scripting", "loadScript", "(ss)",
                            path, name)[0]
        try:
            # KWin 6 names a script's object under /Scripting, KWin 5 at the root.
            try:
                self._call(f"/Scripting/Script{number}", "org.kde.kwin.Script", "run")
            except GLib.Error:
                self._call(f"/{number}", "org.kde.kwin.Script", "run")
            context = GLib.MainContext.default()

            def reported():
                while context.pending():
                    context.iteration(False)
                return bool(self._reports)
            wait_for(reported, timeout=timeout, what=f"KWin's script {name} to report")
        finally:
            self._call("/Scripting", "org.kde.kwin.Scripting", "unloadScript", "(s)", name)
            os.remove(path)
        return json.loads(self._reports[0])

    def windows(self, pid):
        """Each window of that process, as KWin sees it (see describe in the prelude)."""
        return self.run(f"report(windows.filter(function (w) {{ return w.pid === {pid}; }})"
                        ".map(describe));")

    def window(self, pid, caption):
        return next((w for w in self.windows(pid) if w["caption"] == caption), None)

    def set_minimized(self, pid, caption, minimized):
        self.run(f"""var done = false;
windows.forEach(function (w) {{
    if (w.pid === {pid} && w.caption === {json.dumps(caption)}) {{
        w.minimized = {json.dumps(minimized)}; done = true;
    }}
}});
report(done);""")

    def activate(self, pid, caption):
        """Brings the window up and gives it the keyboard, as a task manager's entry does."""
        self.run(f"""var done = false;
windows.forEach(function (w) {{
    if (w.pid === {pid} && w.caption === {json.dumps(caption)}) {{
        w.minimized = false; activate(w); done = true;
    }}
}});
report(done);""")


def _output_settings(mode, scale):
    """KWin 6's settings of the one virtual output, as it writes them itself."""
    width, height = mode
    return [{"name": "outputs",
             "data": [{"connectorName": "Virtual-0", "scale": scale, "transform": "Normal",
                       "mode": {"width": width, "height": height, "refreshRate": 60000}}]},
            {"name": "setups",
             "data": [{"lidClosed": False,
                       "outputs": [{"enabled": True, "outputIndex": 0,
                                    "position": {"x": 0, "y": 0}, "priority": 0}]}]}]


class FakeInput:
    """A Wayland client of KWin's own of that socket that sends input through
    org_kde_kwin_fake_input, with a round trip after each request so that KWin has handled it
    before the next. The wire protocol is spoken here: it takes a few requests only."""

    def __init__(self, path):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.connect(path)
        self._buffer = b""
        self._last_id = 1  # wl_display
        registry = self._new_id()
        self._send(1, 1, _uint(registry))  # wl_display.get_registry
        found = {}

        def on_event(object_id, opcode, payload):
            if object_id == registry and opcode == 0:  # wl_registry.global
                name, = struct.unpack_from("<I", payload)
                interface, rest = _read_string(payload[4:])
                found[interface] = (name, struct.unpack_from("<I", rest)[0])
        self._round_trip(on_event)
        if "org_kde_kwin_fake_input" not in found:
            raise AssertionError(f"KWin offers no fake input: {sorted(found)}")
        name, version = found["org_kde_kwin_fake_input"]
        if version < 4:
            raise AssertionError(f"KWin's fake input is of version {version}: no keys")
        self._fake = self._new_id()
        self._send(registry, 0, _uint(name) + _string("org_kde_kwin_fake_input") + _uint(4) +
                   _uint(self._fake))  # wl_registry.bind
        self._send(self._fake, 0, _string("jumpypad tests") + _string("the end-to-end tests"))
        self._round_trip()

    def move(self, x, y):
        self._send(self._fake, 9, _fixed(x) + _fixed(y))  # pointer_motion_absolute
        self._round_trip()

    def click(self, x, y):
        self.move(x, y)
        for state in (1, 0):
            self._send(self._fake, 2, _uint(BTN_LEFT) + _uint(state))  # button
            self._round_trip()

    def key(self, name):
        for state in (1, 0):
            self._send(self._fake, 10, _uint(KEY_CODES[name]) + _uint(state))  # keyboard_key
            self._round_trip()

    def close(self):
        self._socket.close()

    def _new_id(self):
        self._last_id += 1
        return self._last_id

    def _send(self, object_id, opcode, payload):
        self._socket.sendall(struct.pack("<II", object_id, (8 + len(payload)) << 16 | opcode) +
                             payload)

    def _round_trip(self, on_event=None):
        callback = self._new_id()
        self._send(1, 0, _uint(callback))  # wl_display.sync
        while True:
            object_id, opcode, payload = self._receive()
            if object_id == 1 and opcode == 0:  # wl_display.error
                _, code = struct.unpack_from("<II", payload)
                raise AssertionError(f"KWin refused the fake input ({code}): "
                                     f"{_read_string(payload[8:])[0]}")
            if object_id == callback and opcode == 0:  # wl_callback.done
                return
            if on_event:
                on_event(object_id, opcode, payload)

    def _receive(self):
        while True:
            if len(self._buffer) >= 8:
                object_id, word = struct.unpack_from("<II", self._buffer)
                size = word >> 16
                if len(self._buffer) >= size:
                    payload, self._buffer = self._buffer[8:size], self._buffer[size:]
                    return object_id, word & 0xFFFF, payload
            self._socket.settimeout(10)
            chunk = self._socket.recv(65536)
            if not chunk:
                raise AssertionError("KWin closed the fake input's connection")
            self._buffer += chunk


def _uint(value):
    return struct.pack("<I", value)


def _fixed(value):
    return struct.pack("<i", round(value * 256))


def _string(text):
    data = text.encode() + b"\0"
    return _uint(len(data)) + data + b"\0" * (-len(data) % 4)


def _read_string(payload):
    length, = struct.unpack_from("<I", payload)
    padded = 4 + length + (-length % 4)
    return payload[4:4 + length - 1].decode(), payload[padded:]
