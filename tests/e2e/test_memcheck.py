# SPDX-License-Identifier: MIT
"""A session of every feature with the program under Valgrind's memcheck: no block that the
program's own code allocated is definitely lost."""

import os
import re
import tempfile
import unittest
from pathlib import Path

from program import Program
from waiting import wait_for
from x_server import desktop_or_skip
from pyatspi import ROLE_MENU_ITEM, ROLE_PUSH_BUTTON

BINARY = os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")
SOURCE = Path(__file__).resolve().parents[2]
OWN_CODE = re.compile(r"\((?:" + "|".join(
    re.escape(path.name) for folder in ("core", "window", "app")
    for path in (SOURCE / folder).glob("*.cpp")) + r"):\d+\)")
SUPPRESSIONS = SOURCE / "tests" / "sanitizers" / "memcheck.supp"


class MemcheckTest(unittest.TestCase):
    def test_no_leak_in_own_code(self):
        desktop = desktop_or_skip()
        self.addCleanup(desktop.close)
        log = Path(tempfile.mkdtemp()) / "memcheck.log"
        wrapper = ["valgrind", "--tool=memcheck", "--leak-check=full",
                   "--show-leak-kinds=definite", "--num-callers=40", f"--log-file={log}",
                   f"--suppressions={SUPPRESSIONS}"]
        desktop.xdotool("mousemove", 5, 5)
        program = Program(desktop, BINARY, wrapper=wrapper)
        program.activate()

        desktop.keys("Right", "Return")  # "1" from the keyboard
        program.click(program.key("+"))
        wait_for(lambda: program.display_text() == "", what="the operator")
        program.click(program.key("+"))  # the error box
        wait_for(lambda: program.dialogs(), what="the error box")
        desktop.keys("Return")
        wait_for(lambda: not program.dialogs(), what="the error box to close")
        program.click(program.key("="))
        wait_for(lambda: program.display_text() == "1", what="the total")
        button = program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        program.click(button)
        desktop.xdotool("sleep", 1.5)  # long enough on the colour button for its hint
        program.click(program.find(role=ROLE_MENU_ITEM, name="About"))
        wait_for(lambda: program.dialogs(), what="the About box")
        desktop.keys("Escape")
        wait_for(lambda: not program.dialogs(), what="the About box to close")
        program.click(program.find(role=ROLE_MENU_ITEM, name="Quit"))
        self.assertEqual(program.wait_for_exit(), 0)

        report = log.read_text()
        self.assertIn("HEAP SUMMARY", report)
        records = re.split(r"\n==\d+== \n", report)
        own = [r for r in records if "definitely lost" in r and OWN_CODE.search(r)]
        self.assertEqual(own, [], "definitely lost in the program's own code:\n" + "\n".join(own))


if __name__ == "__main__":
    unittest.main()
