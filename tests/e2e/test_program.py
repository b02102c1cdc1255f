# SPDX-License-Identifier: MIT
"""The built program on a real X server, driven with real input and read through its
accessibility tree."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from program import KEYPAD_CAPTIONS, TITLE, FreshProgramTest, Program
from waiting import allowance, ended, program_started, stays, wait_for
from x_server import desktop_or_skip, shared_desktop
from pyatspi import ROLE_LABEL, ROLE_MENU_ITEM, ROLE_PUSH_BUTTON
from sequence import Sequence

BINARY = FreshProgramTest.binary


class ProgramTest(FreshProgramTest):
    def test_window_and_title(self):
        x, y, width, height = self.program.extents(self.program.window)
        self.assertEqual((x, y), (350, 124))
        self.assertGreater(width, 100)
        self.assertGreater(height, 100)
        names = [self.program.key(c).name for c in KEYPAD_CAPTIONS]
        self.assertEqual(names, list(KEYPAD_CAPTIONS))
        self.assertEqual(self.program.display_text(), "")
        colour_button = self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        self.assertIsNotNone(colour_button)
        self.assertIsNotNone(self.program.find(role=ROLE_MENU_ITEM, name="Quit"))
        self.assertIsNotNone(self.program.find(role=ROLE_MENU_ITEM, name="About"))

    def test_pointer_motion_makes_the_key_jump(self):
        key = self.program.key("5")
        x, y, width, height = self.program.extents(key)
        self.program.point_at(key)
        # The first jump of the sequence: up 11, left 11; and only one for one motion.
        wait_for(lambda: self.program.extents(key) != (x, y, width, height), what="a jump")
        stays(lambda: self.program.extents(key), (x - 11, y - 11, width, height),
              what="the key after one jump")
        self.program.point_at(self.program.key("9"))
        wait_for(lambda: self.program.extents(self.program.key("9"))[:2] !=
                 self.program.extents(key)[:2], what="the second jump")
        self.assertEqual(self.program.extents(key), (x - 11, y - 11, width, height))

    def test_motions_with_a_button_held_are_never_merged(self):
        key = self.program.key("=")
        x, y, width, height = self.program.extents(key)
        start_x, start_y = self.program.centre(key)
        self.desktop.xdotool("mousemove", start_x, start_y)  # the first jump
        self.desktop.xdotool("mousedown", "1")
        motions = 300
        # One xdotool call queues them all faster than the program takes them: Qt would merge
        # them unless told not to. The grab sends every one to the held key.
        path = []
        for step in range(1, motions + 1):
            path += ["mousemove", start_x + step % 40, start_y + step % 7 + 1]
        self.desktop.xdotool(*path)
        self.desktop.xdotool("mouseup", "1")
        sequence = Sequence()
        jumps = [sequence.jump() for _ in range(motions + 1)]
        expected = (x + sum(dx for dx, _ in jumps), y + sum(dy for _, dy in jumps), width, height)
        wait_for(lambda: self.program.extents(key) == expected, timeout=10,
                 what=lambda: f"the key at {expected} after {motions + 1} jumps, "
                              f"seen at {self.program.extents(key)}")
        stays(lambda: self.program.extents(key), expected, what="the key after its last jump")

    def test_keyboard_and_mouse_presses(self):
        self.program.activate()
        focused = self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        self.assertTrue(focused.getState().contains(self.desktop.atspi.STATE_FOCUSED))
        for _ in range(2):  # colour button -> "1" -> "2", pressing each with Enter
            self.desktop.keys("Right", "Return")
        wait_for(lambda: self.program.display_text() == "12", what='"12" in the display')
        self.program.click(self.program.key("+"))
        wait_for(lambda: self.program.display_text() == "", what="the display emptied")
        self.program.click(self.program.key("5"))
        self.program.click(self.program.key("-"))
        self.program.click(self.program.key("="))
        wait_for(lambda: self.program.display_text() == "7", what="the total 12 - 5")

    def test_error_box_and_recovery(self):
        self.program.click(self.program.key("+"))
        box = wait_for(lambda: self.program.box("jumpypad"), what="the error box")
        message = wait_for(lambda: self.program.find(
            role=ROLE_LABEL, name="'' is not a valid integer value.", within=box),
            what="the conversion message")
        self.assertIsNotNone(message)
        self.desktop.keys("Return")
        wait_for(lambda: not self.program.box("jumpypad"), what="the box to close")
        self.program.click(self.program.key("8"))
        wait_for(lambda: self.program.display_text() == "8", what="a key working again")

    def test_colour_button_repaints_the_window(self):
        x, y, width, height = self.program.extents(self.program.window)
        client_corner = (x + 2, y + height - 3)
        self.assertEqual(self.desktop.pixel(*client_corner), (128, 0, 0))
        button = self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        before = self.program.extents(button)
        self.program.click(button)
        wait_for(lambda: self.desktop.pixel(*client_corner) == (0, 8, 219), what="the first colour")
        self.assertEqual(self.program.extents(button), before)

    def test_about_opens_and_closes(self):
        self.program.click(self.program.find(role=ROLE_MENU_ITEM, name="About"))
        box = wait_for(lambda: self.program.box("Information"), what="the About box")
        self.assertIsNotNone(self.program.find(
            role=ROLE_LABEL, name="Quirkforge's Premier product - tIrMo's Calculator :)",
            within=box))
        self.assertIsNotNone(self.program.find(role=ROLE_PUSH_BUTTON, name="OK", within=box))
        self.desktop.keys("Escape")
        wait_for(lambda: not self.program.box("Information"), what="the box to close")
        self.assertIsNone(self.program.process.poll())

    def test_quit_ends_with_exit_code_0(self):
        self.program.click(self.program.find(role=ROLE_MENU_ITEM, name="Quit"))
        self.assertEqual(self.program.wait_for_exit(), 0)

    def test_window_manager_close_ends_with_exit_code_0(self):
        self.desktop.close_window(TITLE)
        self.assertEqual(self.program.wait_for_exit(), 0)


class NoDisplayTest(unittest.TestCase):
    def test_one_clear_line_and_a_failure_code(self):
        environment = dict(os.environ, DISPLAY=":65000", QT_QPA_PLATFORM="xcb")
        result = subprocess.run([BINARY], env=environment, capture_output=True, text=True,
                                timeout=allowance(20))
        self.assertGreater(result.returncode, 0)  # an exit code, not a signal
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertRegex(lines[0], r"^jumpypad: cannot start: no display could be opened \(.*:65000")


class ProgramFileNameTest(unittest.TestCase):
    """The program installed under other names: its error box's caption is the title made from
    the name, and the division-by-zero message names the file."""

    def start_as(self, name, within=""):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        os.makedirs(os.path.join(folder, within), exist_ok=True)
        path = os.path.join(folder, within, name)
        shutil.copy(BINARY, path)
        desktop = shared_desktop()
        desktop.xdotool("mousemove", 5, 5)
        program = Program(desktop, path, env={"LC_ALL": "C.UTF-8"})
        self.addCleanup(program.stop)
        program.activate()
        return program

    def assert_caption_and_module_name(self, name, caption, within=""):
        program = self.start_as(name, within)
        windows = program.desktop.top_level_windows()
        self.addCleanup(windows.close)
        keys = program.desktop.input()
        self.addCleanup(keys.close)
        for key in ["Right"] * 10 + ["Return"] + ["Right"] * 5 + ["Return"]:  # "0", then "/"
            keys.key(key)
        keys.flush()
        box = windows.next_mapped()
        self.assertEqual(windows.caption(box), (caption, caption))
        message = re.compile(f"Division by zero in module {re.escape(name)} at "
                             "[0-9A-F]{4}:[0-9A-F]{4}\\.")
        wait_for(lambda: program.dialogs() and program.desktop.atspi.findDescendant(
            program.dialogs()[0], lambda node: bool(message.fullmatch(node.name or ""))),
            what=f"the division-by-zero message naming {name}")

    def test_capitals_beyond_ascii(self):
        self.assert_caption_and_module_name("ÉTÉ.EXE", "Été")

    def test_hidden_file_gives_an_empty_caption(self):
        self.assert_caption_and_module_name(".hidden", "")

    def test_path_longer_than_a_short_buffer(self):
        deep_folder = os.path.join(*["f" * 60] * 6)
        self.assert_caption_and_module_name("DEEP.EXE", "Deep", within=deep_folder)


class EightBitScreenTest(unittest.TestCase):
    def test_refused_with_one_line_and_exit_code_2(self):
        desktop = desktop_or_skip(width=640, height=480, depth=8)
        self.addCleanup(desktop.close)
        result = subprocess.run([BINARY], env=desktop.env, capture_output=True, text=True,
                                timeout=allowance(20))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stderr.splitlines(),
                         ["jumpypad: cannot start: the screen shows 8-bit colour, and the program "
                          "needs at least 15-bit colour"])


class NoSessionBusTest(unittest.TestCase):
    def test_closes_with_exit_code_0(self):
        """Outside a desktop session: in the sanitized build too, where libdbus's one leak at
        exit must not turn a clean close into a failure."""
        desktop = desktop_or_skip(session_bus=False)
        self.addCleanup(desktop.close)
        windows = desktop.top_level_windows()
        self.addCleanup(windows.close)
        program = desktop.processes.start([BINARY], env=desktop.env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.PIPE)
        program_started(program)
        windows.next_mapped(timeout=30)
        desktop.close_window(TITLE)
        _, errors = ended(program, 30, what="the program to close")
        self.assertEqual(program.returncode, 0, errors.decode(errors="replace"))
        self.assertNotIn(b"LeakSanitizer", errors)


if __name__ == "__main__":
    unittest.main()
