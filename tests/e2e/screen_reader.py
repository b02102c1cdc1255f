# SPDX-License-Identifier: MIT
"""Orca, the desktop's screen reader, on a private desktop, with what it says written down: a
speech-dispatcher of its own speaks through a generic module that appends each utterance to a
file, and plays no sound."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from waiting import wait_for
from x_server import Unavailable

# Each utterance on a line of its own; speech-dispatcher quotes $DATA for the shell itself.
_CAPTURE_MODULE = """GenericExecuteSynth "printf '%%s\\\\n' \\'$DATA\\' >> %s"
AddVoice "en" "MALE1" "capture"
"""
# Key echo for the space bar and the modifiers alone, which tells that Orca has heard of the
# key going down. Any other key's name, spoken as it is pressed, would cut off what Orca says of
# a box the key opened. Orca up to 48 reads its settings from a file, later ones from GSettings.
_SILENT_KEYS = ["alphabetic", "numeric", "punctuation", "function", "action", "navigation",
                "diacritical"]
_SETTINGS_FILE = json.dumps({"general": {}, "pronunciations": {}, "keybindings": {}, "profiles": {
    "default": {"profile": ["Default", "default"], "enableKeyEcho": True, "enableSpace": True,
                "enableModifierKeys": True, "enableEchoByCharacter": False,
                "enableEchoByWord": False, "enableEchoBySentence": False,
                **{f"enable{kind.title()}Keys": False for kind in _SILENT_KEYS}}}})
_GSETTINGS_KEYFILE = "\n".join([
    "[org/gnome/orca/default/typing-echo]", "key-echo=true", "space=true", "modifier-keys=true",
    "character-echo=false", "word-echo=false", "sentence-echo=false",
    *(f"{kind}-keys=false" for kind in _SILENT_KEYS)]) + "\n"
_DISPATCHER = """AudioOutputMethod "libao"
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
LanguageDefaultModule "en" "capture"
"""


class ScreenReader:
    """Orca on the desktop, with a home, settings and a speech server of its own, none of the
    user's. It speaks for the window that is active, as it does for a user. A new one for each
    program: an Orca that has followed one program may stay silent for the next."""

    def __init__(self, desktop):
        for command in ("orca", "speech-dispatcher"):
            if not shutil.which(command):
                reason = f"no screen reader for end-to-end tests: {command} is not installed"
                if os.environ.get("CI"):
                    raise Unavailable(reason)
                raise unittest.SkipTest(reason)
        self.home = tempfile.mkdtemp(prefix="jumpypad-orca-")
        self.log = os.path.join(self.home, "speech")
        open(self.log, "w").close()
        settings = os.path.join(self.home, "speech-dispatcher")
        os.makedirs(os.path.join(settings, "modules"))
        with open(os.path.join(settings, "speechd.conf"), "w") as conf:
            conf.write(_DISPATCHER)
        with open(os.path.join(settings, "modules", "capture.conf"), "w") as conf:
            conf.write(_CAPTURE_MODULE % self.log)
        # libao's null driver: the speech server wants a sound device, and there is none.
        with open(os.path.join(self.home, ".libao"), "w") as conf:
            conf.write("default_driver=null\n")
        for path, text in [("data/orca/user-settings.conf", _SETTINGS_FILE),
                           ("config/glib-2.0/settings/keyfile", _GSETTINGS_KEYFILE)]:
            os.makedirs(os.path.dirname(os.path.join(self.home, path)), exist_ok=True)
            with open(os.path.join(self.home, path), "w") as conf:
                conf.write(text)
        socket = os.path.join(self.home, "speechd.sock")
        env = dict(desktop.env, HOME=self.home, XDG_RUNTIME_DIR=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   GSETTINGS_BACKEND="keyfile", SPEECHD_ADDRESS=f"unix_socket:{socket}")
        errors = os.path.join(self.home, "speech-server-errors")
        # The server also starts the espeak-ng module it falls back on, which is not installed.
        # When that one has gone before the server writes to it, SIGPIPE would end the server:
        # ignored, as here, the write fails and the server goes on without it.
        with open(errors, "w") as stream:
            speech = desktop.processes.start(
                ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", settings,
                 "--socket-path", socket, "--log-dir", self.home],
                env=env, stdout=subprocess.DEVNULL, stderr=stream, restore_signals=False)
        self._servers = [speech]
        wait_for(lambda: os.path.exists(socket) or speech.poll() is not None, timeout=20,
                 what="the speech server's socket, the server still running")
        if speech.poll() is not None:
            with open(errors) as stream:
                raise AssertionError(f"the speech server ended with {speech.returncode} before "
                                     f"it made its socket: {stream.read()[-2000:]}")
        # Orca will not start beside another Orca of the same user, whatever its desktop, and
        # --replace would end that one. In a process namespace of its own (root may make one)
        # it sees no other.
        # Only /proc is made private there: the root of a chroot is no mount point to change.
        isolated = ["unshare", "--pid", "--fork", "--kill-child", "--mount",
                    "--propagation", "unchanged", "sh", "-c",
                    'mount --make-private /proc && mount -t proc proc /proc && exec "$@"', "sh"]
        if os.geteuid() != 0:
            isolated = []
            others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                    capture_output=True, text=True).stdout.split()
            if others:
                raise AssertionError(f"another Orca of this user runs (process {others[0]}): "
                                     "the screen reader's test needs the user's only one")
        self._servers.append(desktop.processes.start(
            [*isolated, "orca"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.wait_until_said(lambda line: line.startswith("Screen reader on"), timeout=30,
                             what="Orca to start")

    def close(self):
        for server in reversed(self._servers):
            if server.poll() is None:
                os.killpg(server.pid, signal.SIGKILL)
                server.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def said(self):
        """Everything spoken so far, an utterance a line."""
        with open(self.log) as speech:
            return speech.read().splitlines()

    def mark(self):
        """Where the speech stands now, for said_since."""
        return len(self.said())

    def said_since(self, mark):
        return self.said()[mark:]

    def wait_until_said(self, matches, since=0, timeout=20.0, what="an utterance"):
        """The first utterance after since for which matches holds."""
        def found():
            return next((line for line in self.said_since(since) if matches(line)), None)
        return wait_for(found, timeout=timeout,
                        what=lambda: f"{what}; Orca said {self.said_since(since)}, before that "
                                     f"{self.said()[max(since - 8, 0):since]}")
