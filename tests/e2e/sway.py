# SPDX-License-Identifier: MIT
"""sway on its headless backend, for the program as a native Wayland client of a tiling
compositor: its windows read from sway's own tree, its input sent through sway (the seat's
cursor, and a virtual keyboard), its screen read back with grim."""

import atexit
import glob
import json
import os
import pwd
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import unittest

from waiting import wait_for
from x_server import Screenshot, Unavailable

# What the suite needs besides sway itself: grim for the screen, wtype for the keyboard.
_TOOLS = ("sway", "swaymsg", "grim", "wtype")


class Sway:
    """sway with one headless output of its own, no Xwayland and no bar. sway refuses to run as
    root: run by root, it runs as nobody, in a runtime folder the test makes and gives to nobody.
    The test's own clients (the program, grim, wtype, swaymsg) stay root and reach its sockets
    through their group: the folder and the sockets belong to the test's group, which may enter
    and connect; nothing is added to the system."""

    def __init__(self, desktop, scale=1, width=1024, height=768):
        missing = [tool for tool in _TOOLS if not shutil.which(tool)]
        if missing:
            reason = f"no Wayland compositor for end-to-end tests: {' '.join(missing)} missing"
            if os.environ.get("CI"):
                raise Unavailable(reason)
            raise unittest.SkipTest(reason)
        self.desktop, self.scale, self.size = desktop, scale, (width, height)
        self.folder = tempfile.mkdtemp(prefix="jumpypad-sway-")
        atexit.register(shutil.rmtree, self.folder, True)
        os.chmod(self.folder, 0o711)  # sway's user passes through to its own folder
        if os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            uid, gid = user.pw_uid, user.pw_gid
            # A change of user clears the signal that ends a child with the test: asked again.
            as_user = ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups",
                       "--pdeathsig=KILL"]
        else:
            uid, gid, as_user = os.getuid(), os.getgid(), []
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime)
        os.chown(runtime, uid, os.getegid())
        os.chmod(runtime, 0o750)
        configuration = os.path.join(self.folder, "config")
        with open(configuration, "w") as config:
            config.write("xwayland disable\nfocus_follows_mouse no\n"
                         f"output HEADLESS-1 mode {width}x{height} scale {scale}\n"
                         f"output HEADLESS-1 background #{0x204060:06x} solid_color\n")
        os.chmod(configuration, 0o644)
        # The clients' own runtime folder: Qt wants one of its user's.
        self.client_runtime = os.path.join(self.folder, "client")
        os.mkdir(self.client_runtime, 0o700)
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": runtime,
                       "XDG_RUNTIME_DIR": runtime, "WLR_BACKENDS": "headless",
                       "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                       "LANG": os.environ.get("LANG", "C.UTF-8")}
        self.log = os.path.join(self.folder, "sway.log")
        with open(self.log, "w") as log:
            os.chmod(self.log, 0o666)
            self.process = desktop.processes.start(
                [*as_user, "sway", "--config", configuration], env=environment,
                stdout=subprocess.DEVNULL, stderr=log)

        def sockets():
            if self.process.poll() is not None:
                raise AssertionError(f"sway ended with {self.process.returncode}: "
                                     + self._log_tail())
            wayland = [path for path in glob.glob(os.path.join(runtime, "wayland-*"))
                       if not path.endswith(".lock")]
            ipc = glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
            return wayland and ipc and (wayland[0], ipc[0])
        self.socket, self.ipc = wait_for(sockets, timeout=20, what="sway's sockets")
        for path in (self.socket, self.ipc):
            os.chown(path, -1, os.getegid())
            os.chmod(path, 0o770)
        wait_for(lambda: self.outputs(), what="sway's output")
        # The headless backend has no input devices, and a seat without them gives clients no
        # pointer nor keyboard: a virtual pointer, and a virtual keyboard that stays (wtype's,
        # sleeping), give the seat both for as long as sway runs.
        self._pointer = _virtual_pointer(self.socket)
        self.process_keyboard = desktop.processes.start(
            ["wtype", "-s", "86400000"], env=self._client_env(), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        wait_for(lambda: {"pointer", "keyboard"} <= self._capabilities(),
                 what="a pointer and a keyboard on sway's seat")
        # What a program needs on top of the desktop's environment to be its client: the
        # socket by its full path, as it lies outside the client's own runtime folder.
        self.env = {"XDG_RUNTIME_DIR": self.client_runtime, "WAYLAND_DISPLAY": self.socket,
                    "QT_QPA_PLATFORM": "wayland", "DISPLAY": None}

    def _log_tail(self):
        with open(self.log, errors="replace") as log:
            return "".join(log.readlines()[-10:])

    def close(self):
        self._pointer.close()
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def _client_env(self):
        return dict(os.environ, XDG_RUNTIME_DIR=self.client_runtime, WAYLAND_DISPLAY=self.socket,
                    SWAYSOCK=self.ipc)

    def command(self, *words):
        """A sway command through its IPC; fails if sway refuses it."""
        replies = self.message("command", " ".join(map(str, words)))
        failed = [reply for reply in replies if not reply.get("success")]
        if failed:
            raise AssertionError(f"sway refused {' '.join(map(str, words))!r}: {failed}")
        return replies

    def message(self, kind, payload=None):
        arguments = ["swaymsg", "--socket", self.ipc, "--raw", "--type", kind]
        if payload is not None:
            arguments.append(payload)
        answer = subprocess.run(arguments, env=self._client_env(), capture_output=True,
                                text=True, timeout=10)
        if not answer.stdout.strip():
            raise AssertionError(f"swaymsg {kind}: {answer.stderr.strip()}")
        return json.loads(answer.stdout)

    def _capabilities(self):
        return {device["type"] for seat in self.message("get_seats")
                for device in seat.get("devices", [])}

    def outputs(self):
        return [output for output in self.message("get_outputs") if output.get("active")]

    def windows(self, pid=None):
        """Every window sway manages, tiled, floating or in the scratchpad, as its tree's nodes
        (app_id, focused, visible, rect, window_rect, pid ...); those of that process alone if
        pid is given."""
        found = []

        def walk(node, scratchpad):
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                inside = scratchpad or child.get("name") == "__i3_scratch"
                if child.get("pid") is not None and child.get("type") in ("con", "floating_con"):
                    found.append(dict(child, in_scratchpad=inside))
                walk(child, inside)
        walk(self.message("get_tree"), False)
        return [w for w in found if pid is None or w["pid"] == pid]

    def window(self, title, pid=None):
        return next((w for w in self.windows(pid) if w.get("name") == title), None)

    @staticmethod
    def content(window):
        """The window's surface on the layout: left, top, right, bottom, in logical pixels."""
        rect, inner = window["rect"], window["window_rect"]
        left, top = rect["x"] + inner["x"], rect["y"] + inner["y"]
        return left, top, left + inner["width"], top + inner["height"]

    # Input, through sway itself.

    def move_to(self, point):
        """sway's cursor to that point of the layout, as a pointer's motion."""
        self.command("seat", "-", "cursor", "set", *map(int, point))

    def click_at(self, point):
        self.move_to(point)
        self.command("seat", "-", "cursor", "press", "button1")
        self.command("seat", "-", "cursor", "release", "button1")

    def keys(self, *names):
        """Presses and releases each key of those keysym names ("Return") through a virtual
        keyboard."""
        arguments = ["wtype"]
        for name in names:
            arguments += ["-k", name]
        subprocess.run(arguments, env=self._client_env(), check=True, timeout=10)

    def screenshot(self):
        """The whole output in its own pixels."""
        shot = subprocess.run(["grim", "-t", "ppm", "-"], env=self._client_env(),
                              capture_output=True, check=True, timeout=20).stdout
        # P6, width, height, maximum, then the pixels as red, green, blue
        header, pixels = shot.split(b"\n", 3), None
        width, height = map(int, header[1].split())
        pixels = header[3]
        data = bytearray(width * height * 4)
        data[0::4], data[1::4], data[2::4] = pixels[2::3], pixels[1::3], pixels[0::3]
        return Screenshot(0, 0, width, height, bytes(data))


def _virtual_pointer(path):
    """A connection to the compositor holding one zwlr_virtual_pointer_v1 on its seat, spoken
    in the protocol's own wire format: a message is its object's id, then its size and opcode,
    then its arguments in 32-bit words, a string as its length and NUL-ended text padded to
    4 bytes."""
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.connect(path)

    def send(target, opcode, *arguments):
        body = b""
        for argument in arguments:
            if isinstance(argument, str):
                text = argument.encode() + b"\0"
                body += struct.pack("=I", len(text)) + text + b"\0" * (-len(text) % 4)
            else:
                body += struct.pack("=I", argument)
        connection.sendall(struct.pack("=II", target, (8 + len(body)) << 16 | opcode) + body)

    send(1, 1, 2)  # wl_display.get_registry(new id 2)
    send(1, 0, 3)  # wl_display.sync(new id 3): its done comes after every global
    received, globals_ = b"", {}
    while True:
        while len(received) < 8 or len(received) < struct.unpack_from("=II", received)[1] >> 16:
            chunk = connection.recv(65536)
            if not chunk:
                raise AssertionError("the compositor closed the connection")
            received += chunk
        target, size_opcode = struct.unpack_from("=II", received)
        size, opcode = size_opcode >> 16, size_opcode & 0xFFFF
        body, received = received[8:size], received[size:]
        if target == 3:
            break
        if target == 2 and opcode == 0:  # wl_registry.global(name, interface, version)
            name, length = struct.unpack_from("=II", body)
            interface = body[8:8 + length - 1].decode()
            globals_[interface] = name
    manager = "zwlr_virtual_pointer_manager_v1"
    if manager not in globals_:
        raise AssertionError(f"the compositor offers no {manager}")
    send(2, 0, globals_[manager], manager, 1, 4)  # wl_registry.bind(name, interface, 1, new id 4)
    send(4, 0, 0, 5)  # create_virtual_pointer(no seat: the default one, new id 5)
    return connection
