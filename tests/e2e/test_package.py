# SPDX-License-Identifier: MIT
"""The Debian package as a user and a distribution get it: built by CPack, checked by the tools a
distribution checks it with (lintian, appstreamcli, desktop-file-validate, readelf), unpacked
into a scratch root, and the installed program started on a real X server."""

import configparser
import gzip
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

from program import TITLE, Program
from x_server import desktop_or_skip
CPACK_CONFIG = os.environ.get("JUMPYPAD_CPACK_CONFIG", "build/CPackConfig.cmake")
BUILT_PROGRAM = os.environ.get("JUMPYPAD_BINARY", "build/jumpypad")
HARDENED = os.environ.get("JUMPYPAD_HARDENED", "1") == "1"
NOT_HARDENED = "a sanitized or Debug build is not the one a package is made from"
APP_ID = "org.quirkforge.jumpypad"
PROGRAM = "usr/bin/jumpypad"
DESKTOP_ENTRY = f"usr/share/applications/{APP_ID}.desktop"
METAINFO = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
MANUAL_PAGE = "usr/share/man/man1/jumpypad.1.gz"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SCALABLE_ICON = f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"
# A finding of lintian or appstreamcli: a letter for its level, then a colon.
FINDING = re.compile(r"^\s*[EWIPXOC]: ", re.MULTILINE)
# lintian's: "W: package: tag context"; appstreamcli's: "W: component-id:line: tag hint".
LINTIAN_TAG = re.compile(r"^[EWIPXOC]: \S+: (\S+)", re.MULTILINE)
APPSTREAM_TAG = re.compile(r"^\s*[EWIP]: \S+?:\S*: (.+)$", re.MULTILINE)
# What a release's AppStream validator asks for that the project cannot honestly give, by the
# validator's major version. 1.x wants a homepage, and JumpyPad has none yet. 0.16 does not
# know 1.x's <developer> tag, which took the place of <developer_name>, and only says so.
UNANSWERABLE = {0: {"unknown-tag developer"}, 1: {"url-homepage-missing"}}


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def dynamic_section(binary):
    return run("readelf", "-d", str(binary), check=True).stdout


def hardening_options():
    """The compiler options that dpkg-buildflags adds for hardening on this release."""
    def options(hardening):
        flags = run("dpkg-buildflags", "--get", "CXXFLAGS", check=True,
                    env=dict(os.environ, DEB_BUILD_MAINT_OPTIONS=f"hardening={hardening}")).stdout
        return set(flags.split())
    return {option for option in options("+all") - options("-all") if option.startswith("-f")}


def unanswerable_findings():
    version = run("appstreamcli", "--version", check=True).stdout
    major = int(re.search(r"(\d+)\.\d+", version).group(1))
    return UNANSWERABLE.get(major, set())


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        folder = Path(cls.scratch.name)
        # In a Makefile tree cpack first makes the preinstall target, which relinks whatever is
        # out of date under the tests running beside this one. Naming Ninja, which has no such
        # target, packages the tree as it was built, as cpack always does in a Ninja tree.
        packaging = run("cpack", "--config", CPACK_CONFIG, "-B", str(folder / "out"),
                        "-D", "CPACK_CMAKE_GENERATOR=Ninja")
        if packaging.returncode != 0:
            raise AssertionError(f"cpack failed:\n{packaging.stdout}{packaging.stderr}")
        cls.package = next((folder / "out").glob("jumpypad_*.deb"))
        cls.root = folder / "root"
        subprocess.run(["dpkg-deb", "-x", str(cls.package), str(cls.root)], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", str(self.package), name, check=True).stdout.strip()

    @unittest.skipUnless(HARDENED, NOT_HARDENED)
    def test_lintian_finds_nothing(self):
        # -I shows the informational tags too (hardening among them), --pedantic the rest.
        result = run("lintian", "-I", "--pedantic", str(self.package))
        tags = LINTIAN_TAG.findall(result.stdout)
        self.assertEqual(len(tags), len(FINDING.findall(result.stdout)), result.stdout)
        if "appstream-metadata-validation-failed" in tags:
            # lintian's verdict on the metainfo is appstreamcli's on the installed tree: it
            # stands for nothing more than what that tree's validation finds.
            tags.remove("appstream-metadata-validation-failed")
            tree = run("appstreamcli", "validate-tree", "--no-net", str(self.root))
            self.assertOnlyUnanswerable(tree, expect_some=True)
        self.assertEqual(tags, [], result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def assertOnlyUnanswerable(self, result, expect_some=False):
        findings = APPSTREAM_TAG.findall(result.stdout)
        self.assertEqual(len(findings), len(FINDING.findall(result.stdout)), result.stdout)
        accepted = unanswerable_findings()
        self.assertEqual([finding for finding in findings if finding not in accepted], [],
                         result.stdout)
        if expect_some:
            self.assertTrue(findings, result.stdout)
        if not findings:
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "jumpypad")
        self.assertEqual(self.field("Section"), "math")
        self.assertEqual(self.field("Recommends"), "qt6-wayland")
        self.assertEqual(self.field("Maintainer"),
                         "JumpyPad developers <jumpypad@quirkforge.org>")
        self.assertIn("libqt6widgets6", self.field("Depends"))
        summary, *extended = self.field("Description").splitlines()
        self.assertTrue(summary)
        self.assertGreaterEqual(len(extended), 3)

    def test_documentation(self):
        doc = self.root / "usr/share/doc/jumpypad"
        copyright_text = (doc / "copyright").read_text()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("License: Expat", copyright_text)
        changelog = gzip.decompress((doc / "changelog.gz").read_bytes()).decode()
        version = self.field("Version")
        self.assertTrue(changelog.startswith(f"jumpypad ({version}) unstable; urgency=medium\n"),
                        changelog)

    def test_manual_page_renders_without_warnings(self):
        page = self.root / MANUAL_PAGE
        result = run("man", "--warnings", "-l", str(page),
                     env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        for section in ["NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "EXIT STATUS", "FILES"]:
            self.assertRegex(result.stdout, rf"(?m)^{section}$")
        self.assertIn("QT_QPA_PLATFORM", result.stdout)
        self.assertIn(f"JumpyPad {self.field('Version')}", result.stdout)

    def test_icons_at_every_size(self):
        for size in ICON_SIZES:
            icon = self.root / f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
            description = run("file", "-b", str(icon), check=True).stdout
            self.assertIn(f"PNG image data, {size} x {size}", description)
        self.assertIn("SVG", run("file", "-b", str(self.root / SCALABLE_ICON)).stdout)

    def test_desktop_entry_validates(self):
        result = run("desktop-file-validate", str(self.root / DESKTOP_ENTRY))
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_metainfo_validates_pedantically(self):
        result = run("appstreamcli", "validate", "--no-net", "--pedantic",
                     str(self.root / METAINFO))
        self.assertOnlyUnanswerable(result)
        metainfo = (self.root / METAINFO).read_text()
        self.assertIn("<project_license>MIT</project_license>", metainfo)
        self.assertIn(f'<release version="{self.field("Version")}"', metainfo)

    def test_no_library_search_path(self):
        for binary in [self.root / PROGRAM, Path(BUILT_PROGRAM)]:
            with self.subTest(binary=str(binary)):
                section = dynamic_section(binary)
                self.assertNotIn("RPATH", section)
                self.assertNotIn("RUNPATH", section)

    @unittest.skipUnless(HARDENED, NOT_HARDENED)
    def test_symbols_bound_at_start(self):
        for binary in [self.root / PROGRAM, Path(BUILT_PROGRAM)]:
            with self.subTest(binary=str(binary)):
                self.assertRegex(dynamic_section(binary), r"\(FLAGS_1\).*\bNOW\b")

    @unittest.skipUnless(HARDENED, NOT_HARDENED)
    def test_every_unit_built_with_the_release_hardening(self):
        # The compiler records its code-generation options in each unit's debug information.
        units = run("readelf", "--debug-dump=info", "--dwarf-depth=1", BUILT_PROGRAM,
                    check=True).stdout.split("DW_TAG_compile_unit")[1:]
        if not units:
            self.skipTest("the program was built without debug information")
        wanted = hardening_options()
        self.assertIn("-fstack-protector-strong", wanted)
        compiled = 0
        for unit in units:
            name, producer = (re.search(rf"DW_AT_{field}\s*:(?: \(indirect[^)]*\):)? (.*)",
                                        unit).group(1) for field in ("name", "producer"))
            # Assembler units (the C library's start files) are not the compiler's.
            if producer.startswith("GNU C"):
                compiled += 1
                # GCC records some options in their full form: -fcf-protection=full.
                recorded = {form for option in producer.split()
                            for form in (option, option.split("=")[0])}
                with self.subTest(unit=name):
                    self.assertEqual(wanted - recorded, set(), producer)
        self.assertGreater(compiled, 0)

    def test_libraries_beside_the_working_folder_are_not_loaded(self):
        # An empty search path entry means the working folder: a Qt library planted there must
        # not be the one the program gets.
        system_qt = run("sh", "-c", f"ldd '{BUILT_PROGRAM}' | grep libQt6Core").stdout.split()[2]
        for binary in [self.root / PROGRAM, Path(BUILT_PROGRAM).resolve()]:
            with self.subTest(binary=str(binary)), tempfile.TemporaryDirectory() as folder:
                os.symlink(system_qt, Path(folder) / "libQt6Core.so.6")
                loaded = run("ldd", str(binary), cwd=folder, check=True).stdout
                self.assertRegex(loaded, rf"libQt6Core\.so\.6 => {re.escape(system_qt)} ")

    def test_installed_program_starts_and_closes(self):
        desktop = desktop_or_skip()
        self.addCleanup(desktop.close)
        program = Program(desktop, str(self.root / PROGRAM))
        self.assertEqual(program.window.name, TITLE)
        self.assertIsNotNone(program.key("="))
        # The desktop entry names the class the window really has, so that a dock can match them.
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.root / DESKTOP_ENTRY)
        window_class = desktop.window_class(TITLE)
        self.assertEqual(window_class[1], entry["Desktop Entry"]["StartupWMClass"])
        desktop.close_window(TITLE)
        self.assertEqual(program.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
