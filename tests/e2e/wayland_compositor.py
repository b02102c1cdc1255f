# SPDX-License-Identifier: MIT
"""weston nested in the test's X server, for the program as a native Wayland client."""

import atexit
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from waiting import wait_for
from x_server import Unavailable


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
        if desktop.big_endian():
            # Where the tests find the program's window by its colours.
            raise unittest.SkipTest("no Wayland compositor for end-to-end tests on a big-endian X "
                                    "server: weston's X11 backend draws little-endian pixels there")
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
