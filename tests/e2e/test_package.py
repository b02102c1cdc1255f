# SPDX-License-Identifier: MIT
"""The Debian package as a user gets it: built by CPack, unpacked into a scratch root, and the
installed program started on a real X server."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from desktop_session import Program, desktop_or_skip

CPACK_CONFIG = os.environ.get("JUMPYPAD_CPACK_CONFIG", "build/CPackConfig.cmake")
APP_ID = "org.quirkforge.jumpypad"
INSTALLED_FILES = [
    "usr/bin/jumpypad",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"usr/share/icons/hicolor/32x32/apps/{APP_ID}.png",
]


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        folder = Path(cls.scratch.name)
        subprocess.run(["cpack", "--config", CPACK_CONFIG, "-B", str(folder / "out")],
                       check=True, capture_output=True)
        cls.package = next((folder / "out").glob("jumpypad_*.deb"))
        cls.root = folder / "root"
        subprocess.run(["dpkg-deb", "-x", str(cls.package), str(cls.root)], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", str(self.package), name], check=True,
                              capture_output=True, text=True).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "jumpypad")
        self.assertIn("libqt6widgets6", self.field("Depends"))
        self.assertTrue(self.field("Description"))

    def test_installed_files(self):
        for name in INSTALLED_FILES:
            self.assertTrue((self.root / name).is_file(), name)
        self.assertTrue(os.access(self.root / "usr/bin/jumpypad", os.X_OK))
        icon = subprocess.run(["file", "-b", str(self.root / INSTALLED_FILES[3])],
                              capture_output=True, text=True, check=True).stdout
        self.assertIn("PNG image data, 32 x 32", icon)

    def test_desktop_files_validate(self):
        subprocess.run(["desktop-file-validate", str(self.root / INSTALLED_FILES[1])], check=True)
        subprocess.run(["appstreamcli", "validate", "--no-net", str(self.root / INSTALLED_FILES[2])],
                       check=True, capture_output=True)

    def test_installed_program_starts_and_closes(self):
        desktop = desktop_or_skip()
        self.addCleanup(desktop.close)
        program = Program(desktop, str(self.root / "usr/bin/jumpypad"))
        self.assertEqual(program.window.name, "tIrMo's JumpyPad")
        self.assertIsNotNone(program.key("="))
        desktop.close_window("tIrMo's JumpyPad")
        self.assertEqual(program.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
