# SPDX-License-Identifier: MIT
"""The processes a test starts, each in a process group of its own, all ended together and
none outliving the test process."""

import ctypes
import os
import signal
import subprocess


_PR_SET_PDEATHSIG = 1


_PR_SET_CHILD_SUBREAPER = 36


_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setsid()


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
