# SPDX-License-Identifier: MIT
"""The program against another client of the same desktop session: calls through the
accessibility bus that no screen reader would make (actions behind a box, writes to the
display, offsets and lengths at the ends of their range). After each one the program still
answers, no second box is up and the display shows what it showed."""

import os
import resource
import signal
import tempfile
import time
import unittest
import warnings

import subprocess

from pyatspi import ROLE_MENU_ITEM, ROLE_PUSH_BUTTON, ROLE_TEXT

from program import TITLE, FreshProgramTest, Program
from waiting import allowance, ended, program_started, timed_out, wait_for
from x_server import desktop_or_skip, shared_desktop
SANITIZED = os.environ.get("JUMPYPAD_SANITIZED") == "1"
INT_MAX = 2**31 - 1
INT_MIN = -2**31
# A call that takes longer than this counts as the program frozen.
ANSWER_MS = round(allowance(5) * 1000)


class HostileClientTest(FreshProgramTest):
    def setUp(self):
        super().setUp()
        self.atspi = self.desktop.atspi
        self.atspi.setTimeout(ANSWER_MS, ANSWER_MS)
        self.addCleanup(self.atspi.setTimeout, 25_000, 25_000)
        self.display = self.program.find(role=ROLE_TEXT, name="Display", within=self.program.window)

    def press(self, caption):
        """A key pressed as a client presses it: its first action."""
        self.program.key(caption).queryAction().doAction(0)

    def type_in(self, text):
        for caption in text:
            self.press(caption)
        wait_for(lambda: self.program.display_text() == text, what=f'"{text}" in the display')

    def assert_still_answers(self, display_text, window_extents):
        self.assertIsNone(self.program.process.poll(), "the program has ended")
        # Any answer at all within the timeout: the window's extents are read afresh.
        self.assertEqual(self.program.extents(self.program.window), window_extents)
        self.assertEqual(self.program.display_text(), display_text)
        self.assertLessEqual(len(self.program.dialogs()), 1, "a box on top of a box")

    def test_nothing_behind_a_box_runs(self):
        self.press("+")  # on an empty display: an error box
        wait_for(lambda: len(self.program.dialogs()) == 1, what="the error box")
        extents = self.program.extents(self.program.window)
        about = self.program.find(role=ROLE_MENU_ITEM, name="About")
        quit_item = self.program.find(role=ROLE_MENU_ITEM, name="Quit")
        colours = self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        client = self.program.extents(colours)
        colour_before = self.desktop.pixel(client[0] - 3, client[1] + client[3] // 2)
        behind = [
            ('"+" again', lambda: self.press("+")),
            ('"1"', lambda: self.press("1")),
            ('"="', lambda: self.press("=")),
            ('"C"', lambda: self.press("C")),
            ("the colour button", lambda: colours.queryAction().doAction(0)),
            ("About", lambda: about.queryAction().doAction(0)),
            ("Quit", lambda: quit_item.queryAction().doAction(0)),
            ('"+" fifty times', lambda: [self.press("+") for _ in range(50)]),
        ]
        for name, call in behind:
            with self.subTest(action=name):
                call()
                time.sleep(0.3)  # a button's press lands a moment after the action
                self.assert_still_answers("", extents)
                self.assertEqual(len(self.program.dialogs()), 1)
        self.assertEqual(self.desktop.pixel(client[0] - 3, client[1] + client[3] // 2),
                         colour_before, "the colour button ran behind the box")
        # Once the box is gone the keys answer again.
        self.desktop.keys("Return")
        wait_for(lambda: not self.program.dialogs(), what="the box to close")
        self.type_in("1")

    def test_the_display_cannot_be_written(self):
        self.type_in("12")
        extents = self.program.extents(self.program.window)
        state = self.display.getState()
        self.assertFalse(state.contains(self.atspi.STATE_EDITABLE))
        self.assertTrue(state.contains(self.atspi.STATE_READ_ONLY))
        self.assertNotIn("EditableText", self.display.get_interfaces())
        self.assertIn("Text", self.display.get_interfaces())

        # Were the display to offer them anyway, none of these may change it.
        writes = [
            ("SetTextContents", lambda e: e.setTextContents("99")),
            ("SetTextContents long", lambda e: e.setTextContents("9" * 32_767)),
            ("SetTextContents non-Latin-1", lambda e: e.setTextContents("\u0436\u4e2d")),
            ("InsertText", lambda e: e.insertText(0, "5", 1)),
            ("InsertText past the end", lambda e: e.insertText(1, "5", 1_000)),
            ("InsertText huge", lambda e: e.insertText(0, "5", INT_MAX)),
            ("DeleteText", lambda e: e.deleteText(0, INT_MAX)),
            ("CutText", lambda e: e.cutText(0, 2)),
            ("PasteText", lambda e: e.pasteText(0)),
        ]
        for name, write in writes:
            with self.subTest(call=name):
                try:
                    write(self.display.queryEditableText())
                except NotImplementedError:
                    pass
                self.assert_still_answers("12", extents)

    def test_text_queries_at_the_ends_of_their_range(self):
        self.type_in("12")
        extents = self.program.extents(self.program.window)
        text = self.display.queryText()
        boundary = self.atspi.TEXT_BOUNDARY_CHAR
        queries = [
            ("GetRangeExtents to the end of int", lambda: text.getRangeExtents(0, INT_MAX, 0)),
            ("GetRangeExtents from the start of int",
             lambda: text.getRangeExtents(INT_MIN, 2, 0)),
            ("GetRangeExtents window", lambda: text.getRangeExtents(INT_MAX - 1, INT_MAX, 1)),
            ("GetCharacterExtents", lambda: text.getCharacterExtents(INT_MAX, 0)),
            ("GetCharacterExtents negative", lambda: text.getCharacterExtents(INT_MIN, 1)),
            ("GetText", lambda: text.getText(INT_MIN, INT_MAX)),
            ("GetTextAtOffset", lambda: text.getTextAtOffset(INT_MAX, boundary)),
            ("GetTextBeforeOffset", lambda: text.getTextBeforeOffset(INT_MIN, boundary)),
            ("GetTextAfterOffset", lambda: text.getTextAfterOffset(INT_MAX, boundary)),
            ("GetCharacterAtOffset", lambda: text.getCharacterAtOffset(INT_MAX)),
            ("GetAttributeRun", lambda: text.getAttributeRun(INT_MAX, True)),
            ("GetOffsetAtPoint", lambda: text.getOffsetAtPoint(INT_MAX, INT_MIN, 0)),
            ("SetCaretOffset", lambda: text.setCaretOffset(INT_MAX)),
            ("AddSelection", lambda: text.addSelection(0, INT_MAX)),
            ("SetSelection", lambda: text.setSelection(0, INT_MIN, INT_MAX)),
            ("RemoveSelection", lambda: text.removeSelection(INT_MAX)),
        ]
        for name, query in queries:
            with self.subTest(call=name), warnings.catch_warnings():
                # A screen reader may still call the text methods that newer AT-SPI client
                # libraries mark deprecated: the program must answer those too.
                warnings.filterwarnings("ignore", r"Atspi\.Text\.get_text_\w+ is deprecated",
                                        DeprecationWarning)
                started = time.monotonic()
                query()
                self.assertLess(time.monotonic() - started, ANSWER_MS / 1000)
                self.assert_still_answers("12", extents)
        self.assertEqual(text.getText(0, -1), "12")
        self.assertEqual(text.characterCount, 2)
        # Held to the text, a range past its end covers what the text covers.
        self.assertEqual(tuple(text.getRangeExtents(0, INT_MAX, 0)),
                         tuple(text.getRangeExtents(0, 2, 0)))
        self.assertGreater(text.getRangeExtents(0, 2, 0)[2], 1)


def assert_on_screen(test, extents, width, height):
    """The window wholly inside a screen of that size along an axis where it fits, else at the
    screen's top or left edge along it, so that the most of it shows."""
    x, y, window_width, window_height = extents
    test.assertTrue(0 <= x < width and 0 <= y < height, f"the window at {extents}")
    if window_width <= width:
        test.assertLessEqual(x + window_width, width, f"the window at {extents}")
    else:
        test.assertEqual(x, 0, f"the window at {extents}")
    if window_height <= height:
        test.assertLessEqual(y + window_height, height, f"the window at {extents}")
    else:
        test.assertEqual(y, 0, f"the window at {extents}")


class SmallScreenTest(unittest.TestCase):
    """A screen smaller than the window's designed place: it opens where it can be seen."""

    def test_window_starts_on_the_screen(self):
        desktop = shared_desktop(width=320, height=240)
        program = Program(desktop, FreshProgramTest.binary)
        self.addCleanup(program.stop)
        wait_for(lambda: program.extents(program.window)[2] > 100, what="the window laid out")
        assert_on_screen(self, program.extents(program.window), 320, 240)


class ShrinkingScreenTest(FreshProgramTest):
    """The screen's usable area shrinks under the running window, as a panel that appears or a
    smaller mode makes it: the window comes back onto it."""

    def set_work_area(self, x, y, width, height):
        subprocess.run(["xprop", "-display", self.desktop.display, "-root", "-format",
                        "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                        f"{x}, {y}, {width}, {height}"], check=True)

    def test_window_follows_the_work_area(self):
        self.addCleanup(subprocess.run, ["xprop", "-display", self.desktop.display, "-root",
                                         "-remove", "_NET_WORKAREA"])
        self.assertEqual(self.program.extents(self.program.window)[:2], (350, 124))
        self.set_work_area(0, 0, 400, 300)
        wait_for(lambda: self.program.extents(self.program.window)[0] < 350,
                 what="the window moved onto the work area")
        assert_on_screen(self, self.program.extents(self.program.window), 400, 300)


class SettingsTest(unittest.TestCase):
    """Settings of the session that would hide the window or blow it up: set aside, each with one
    line on standard error that names it; the window is then laid out as at 96 pixels per inch.
    The edges of the ranges are taken as they are."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()

    def start(self, resolution=96, env=None):
        """The window's size on the screen, in the screen's pixels, and the program's lines on
        standard error."""
        subprocess.run(["xrdb", "-display", self.desktop.display, "-merge"],
                       input=f"Xft.dpi: {resolution}\n".encode(), check=True)
        log = tempfile.NamedTemporaryFile(suffix=".log", delete=False)
        log.close()
        self.addCleanup(os.unlink, log.name)
        program = Program(self.desktop, FreshProgramTest.binary, env=env, log=log.name)
        try:
            size = self.desktop.window_geometry(TITLE)[2:]
            self.assertIsNone(program.process.poll())
        finally:
            program.stop()
        with open(log.name) as errors:
            lines = [line for line in errors.read().splitlines() if line.startswith("jumpypad:")]
        return size, lines

    def test_resolutions(self):
        standard, lines = self.start()
        self.assertEqual(lines, [])
        for resolution, set_aside in [(0.6, True), (1, True), (23, True), (24, False),
                                      (960, False), (961, True), (16000, True)]:
            with self.subTest(resolution=resolution):
                size, lines = self.start(resolution)
                if set_aside:
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn("Xft.dpi", lines[0])
                    # Qt reads the setting as a whole number.
                    self.assertIn(f"Xft.dpi {round(resolution)} ", lines[0])
                    self.assertEqual(size, standard)
                else:
                    self.assertEqual(lines, [])
                    self.assertNotEqual(size, standard)

    def test_scale_factors(self):
        standard, _ = self.start()
        for factor, set_aside in [("0", True), ("-1", True), ("0.24", True), ("0.25", False),
                                  ("10", False), ("10.5", True), ("1000", True), ("nan", True),
                                  ("two", True)]:
            with self.subTest(factor=factor):
                size, lines = self.start(env={"QT_SCALE_FACTOR": factor})
                if set_aside:
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn(f"QT_SCALE_FACTOR={factor}", lines[0])
                    self.assertEqual(size, standard)
                else:
                    self.assertEqual(lines, [])
                    self.assertNotEqual(size, standard)

    def run_limited(self, soft, hard):
        """The program started with that limit of open files."""
        def limit():
            resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))
        program = subprocess.Popen([FreshProgramTest.binary], env=self.desktop.env,
                                   preexec_fn=limit, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        program_started(program)
        return program

    def test_too_few_open_files(self):
        # Under 5 open files the sanitizers' own runtime cannot read the program's type
        # information, and reports that as undefined behaviour before the program runs.
        for limit in [6, 15] if SANITIZED else [4, 6, 15]:
            with self.subTest(limit=limit):
                program = self.run_limited(limit, limit)
                _, errors = ended(program, 20, what=f"the refusal under {limit} open files")
                self.assertEqual(program.returncode, 2, errors)
                lines = errors.splitlines()
                self.assertEqual(len(lines), 1, errors)
                self.assertIn(f"open files, and the limit is {limit}", lines[0])
                self.assertIn("ulimit -n", lines[0])
                self.assertNotIn("xcb", lines[0])

    def test_a_low_soft_limit_is_raised(self):
        program = self.run_limited(8, 1024)
        try:
            self.desktop.window_geometry(TITLE)
            self.assertIsNone(program.poll())
        finally:
            program.kill()
            program.communicate()


def cpu_ticks(process):
    with open(f"/proc/{process.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_until_caught_up(process):
    """Until the program has handled the input queued for it: a second passes without it using
    the CPU."""
    last = None
    seconds = round(allowance(300))
    for _ in range(seconds):
        time.sleep(1)
        ticks = cpu_ticks(process)
        if ticks == last:
            return
        last = ticks
    raise timed_out(seconds, "the program to catch up with its input")


class ColourStormTest(FreshProgramTest):
    """Thousands of presses of the colour button, each a new colour of the window's background:
    once the program has caught up with them, its memory is what it was after the first few."""

    WARM_UP = 100
    PRESSES = 5_000
    # Qt 6.4 keeps the name of every panel it has cached, so a key that drew its panel in each new
    # colour would leave something behind at every press: thousands of presses must not add up.
    BUDGET_KB = 1024

    def press(self, clicks, count):
        # At about the pace the program handles them: a backlog of queued presses would leave the
        # heap fragmented by a megabyte or two, which is not what is measured here.
        for press in range(1, count + 1):
            clicks.press()
            clicks.release()
            if press % 10 == 0:
                clicks.flush()
                time.sleep(0.01)
        clicks.flush()
        wait_until_caught_up(self.program.process)

    def test_memory_stays_flat(self):
        colours = self.program.find(role=ROLE_PUSH_BUTTON, name="Play with Form Colours")
        x, y = self.program.centre(colours)
        clicks = self.desktop.input()
        clicks.move(x, y)
        self.press(clicks, self.WARM_UP)
        _, before = self.program.memory_kilobytes()
        self.press(clicks, self.PRESSES)
        clicks.close()
        self.assertEqual(self.program.display_text(), "")  # still answers
        _, after = self.program.memory_kilobytes()
        growth = after - before
        if not SANITIZED:
            self.assertLess(growth, self.BUDGET_KB, f"{growth} kB more after {self.PRESSES}")


class StoppedUnderStormTest(FreshProgramTest):
    """The program stopped for a while under a storm of motions, then let go: once it has caught
    up, the memory the queued events took has gone back to the system."""

    STOP_SECONDS = 5
    # Well below what the events queued during the stop take, so that memory kept after them
    # fails the test, and well above a heap's ordinary ups and downs.
    BUDGET_KB = 32 * 1024

    def test_memory_comes_back_after_the_storm(self):
        x, y, width, height = self.program.extents(self.program.window)
        _, before = self.program.memory_kilobytes()
        self.program.process.send_signal(signal.SIGSTOP)
        try:
            motions = self.desktop.input()
            end = time.monotonic() + self.STOP_SECONDS
            step = 0
            while time.monotonic() < end:
                for _ in range(200):
                    motions.move(x + width // 4 + step % (width // 2),
                                 y + height // 3 + step % (height // 2))
                    step += 1
                motions.flush()
            motions.close()
        finally:
            self.program.process.send_signal(signal.SIGCONT)
        wait_until_caught_up(self.program.process)
        _, after = self.program.memory_kilobytes()
        growth = after - before
        self.assertIsNone(self.program.process.poll())
        self.assertEqual(self.program.display_text(), "")
        if not SANITIZED:
            self.assertLess(growth, self.BUDGET_KB,
                            f"{growth} kB more after {step} motions queued")


class XServerGoneTest(unittest.TestCase):
    """The X server killed under the running program: it ends as Qt ends it, and in the
    sanitized build without a leak report."""

    def test_program_ends_cleanly(self):
        desktop = desktop_or_skip(session_bus=False)
        self.addCleanup(desktop.close)
        # Full stacks, so that the suppressions can name the function that leaks in a library
        # without frame pointers.
        env = dict(desktop.env,
                   LSAN_OPTIONS=os.environ.get("LSAN_OPTIONS", "") + ":fast_unwind_on_malloc=0")
        program = subprocess.Popen([FreshProgramTest.binary], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        program_started(program)
        self.addCleanup(program.kill)
        desktop.window_geometry(TITLE)
        desktop.server.kill()
        desktop.server.wait()
        _, errors = ended(program, 60, what="the program to end without its X server")
        # Qt 6.11 ends its event loop, older Qt exits with 1.
        self.assertIn(program.returncode, (0, 1), errors)
        self.assertIn("X11 connection broke", errors)
        self.assertNotIn("LeakSanitizer", errors)


if __name__ == "__main__":
    unittest.main()
