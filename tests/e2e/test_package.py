# SPDX-License-Identifier: MIT
"""The Debian package as a user and a distribution get it: built by dpkg-buildpackage from the
source tree, checked by the tools a distribution checks it with (lintian, appstreamcli,
desktop-file-validate, readelf, man), and the installed program started on a real X server.

The package is JUMPYPAD_PACKAGE's (a .changes file, its .debs beside it), or else one built here
from a copy of the source without its tests, unpacked into a scratch root; with
JUMPYPAD_INSTALLED=1 it is the one dpkg has installed on this system (autopkgtest)."""

import configparser
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
PACKAGE = os.environ.get("JUMPYPAD_PACKAGE")
INSTALLED = os.environ.get("JUMPYPAD_INSTALLED") == "1"
# The program of the build the tests run in, where there is one (not under autopkgtest).
BUILT_PROGRAM = os.environ.get("JUMPYPAD_BINARY", str(SOURCE / "build/jumpypad"))
HAS_BUILT_PROGRAM = not INSTALLED and Path(BUILT_PROGRAM).exists()
APP_ID = "org.quirkforge.jumpypad"
PROGRAM = "usr/bin/jumpypad"
DESKTOP_ENTRY = f"usr/share/applications/{APP_ID}.desktop"
METAINFO = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
MANUAL_PAGE = "usr/share/man/man1/jumpypad.1.gz"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SCALABLE_ICON = f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"
# A finding of lintian or appstreamcli: a letter for its level, then a colon.
FINDING = re.compile(r"^\s*[EWIPXOC]: ", re.MULTILINE)
# lintian's: "W: package: tag context" ("package source:" for the source); appstreamcli's:
# "W: component-id:line: tag hint".
LINTIAN_TAG = re.compile(r"^[EWIPXOC]: \S+(?: source)?: (\S+)", re.MULTILINE)
APPSTREAM_TAG = re.compile(r"^\s*[EWIP]: \S+?:\S*: (.+)$", re.MULTILINE)
# What a release's AppStream validator asks for that the project cannot honestly give, by the
# validator's major version. 1.x wants a homepage, and JumpyPad has none yet. 0.16 does not
# know 1.x's <developer> tag, which took the place of <developer_name>, and only says so.
UNANSWERABLE = {0: {"unknown-tag developer"}, 1: {"url-homepage-missing"}}
# lintian's pedantic notes that the one source for every supported release cannot follow, as the
# oldest of them, Debian 12, needs what the newer ones call redundant or old.
PEDANTIC_ACCEPTED = {
    # Debian 12's debhelper has no stable compatibility level above 13.
    "package-uses-old-debhelper-compat-version",
    # Debian 12's dpkg-gencontrol does not give a package Priority optional by itself.
    "redundant-priority-optional-field",
    # Debian 12's dpkg takes a package without the field to need root for its binary targets.
    "redundant-rules-requires-root-no-field",
}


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


def standards_version():
    control = (SOURCE / "debian/control").read_text()
    return re.search(r"^Standards-Version: (\S+)$", control, re.MULTILINE).group(1)


def unanswerable_findings():
    version = run("appstreamcli", "--version", check=True).stdout
    major = int(re.search(r"(\d+)\.\d+", version).group(1))
    return UNANSWERABLE.get(major, set())


def build_package(folder):
    """The source and binary packages built by dpkg-buildpackage from a copy of the source
    tree, without its tests; the .changes file that lists them."""
    tree = folder / "jumpypad"
    def left_out(path, names):
        # The repository, the build folders (this one's and dpkg-buildpackage's) and Python's
        # byte code, none of them the source.
        top = Path(path) == SOURCE
        return [name for name in names if name == "__pycache__" or top and (
            name == ".git" or name.startswith(("build", "obj-")))]
    shutil.copytree(SOURCE, tree, symlinks=True, ignore=left_out)
    jobs = len(os.sched_getaffinity(0))
    built = run("dpkg-buildpackage", "-us", "-uc", "-Pnocheck", cwd=tree,
                env=dict(os.environ, DEB_BUILD_OPTIONS=f"nocheck parallel={jobs}"))
    if built.returncode != 0:
        raise AssertionError(f"dpkg-buildpackage failed:\n{built.stdout}{built.stderr}")
    return next(folder.glob("jumpypad_*.changes"))


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        folder = Path(cls.scratch.name)
        if INSTALLED:
            cls.changes = cls.package = cls.debug_package = None
            cls.root = Path("/")
        else:
            cls.changes = Path(PACKAGE) if PACKAGE else build_package(folder)
            cls.package, = cls.changes.parent.glob("jumpypad_*.deb")
            cls.debug_package, = cls.changes.parent.glob("jumpypad-dbgsym_*.deb")
            cls.root = folder / "root"
            for package in (cls.package, cls.debug_package):
                subprocess.run(["dpkg-deb", "-x", str(package), str(cls.root)], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def programs(self):
        """The packaged program, and the build's own where there is one."""
        return [self.root / PROGRAM] + ([Path(BUILT_PROGRAM)] if HAS_BUILT_PROGRAM else [])

    def field(self, name):
        if INSTALLED:
            return run("dpkg-query", "-W", f"-f=${{{name}}}", "jumpypad",
                       check=True).stdout.strip()
        return run("dpkg-deb", "-f", str(self.package), name, check=True).stdout.strip()

    @unittest.skipIf(INSTALLED, "lintian checks the built packages, before they are installed")
    def test_lintian_finds_nothing(self):
        # -I shows the informational tags too (hardening among them), --pedantic the rest, -E
        # the experimental ones; on the .changes, the source package is checked too.
        result = run("lintian", "-I", "-E", "--pedantic", str(self.changes))
        tags = LINTIAN_TAG.findall(result.stdout)
        self.assertEqual(len(tags), len(FINDING.findall(result.stdout)), result.stdout)
        tags = [tag for tag in tags if tag not in PEDANTIC_ACCEPTED or
                not re.search(rf"^P: \S+(?: source)?: {tag}\b", result.stdout, re.MULTILINE)]
        if "appstream-metadata-validation-failed" in tags:
            # lintian's verdict on the metainfo is appstreamcli's on the installed tree: it
            # stands for nothing more than what that tree's validation finds.
            tags.remove("appstream-metadata-validation-failed")
            tree = run("appstreamcli", "validate-tree", "--no-net", str(self.root))
            self.assertOnlyUnanswerable(tree, expect_some=True)
        if "newer-standards-version" in tags:
            # The one source serves every release: it follows the newest Debian Policy, that of
            # testing's lintian, which the older releases' lintian does not know yet.
            tags.remove("newer-standards-version")
            declared, known = re.search(r"newer-standards-version (\S+) \(current is (\S+)\)",
                                        result.stdout).groups()
            self.assertEqual(declared, standards_version())
            self.assertLess(*([int(part) for part in version.split(".")]
                              for version in (known, declared)))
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
        for binary in self.programs():
            with self.subTest(binary=str(binary)):
                section = dynamic_section(binary)
                self.assertNotIn("RPATH", section)
                self.assertNotIn("RUNPATH", section)

    def test_symbols_bound_at_start(self):
        self.assertRegex(dynamic_section(self.root / PROGRAM), r"\(FLAGS_1\).*\bNOW\b")

    def test_compiler_notes_stripped(self):
        # As in every Debian package: dh_strip drops the compiler's comment and notes.
        sections = re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", run(
            "readelf", "-S", "-W", str(self.root / PROGRAM), check=True).stdout, re.MULTILINE)
        self.assertIn(".text", sections)
        self.assertEqual({".comment", ".note"} & set(sections), set(), sections)

    def debug_information(self):
        """The packaged program's debug information, from its -dbgsym package by its build ID."""
        notes = run("readelf", "-n", str(self.root / PROGRAM), check=True).stdout
        build_id = re.search(r"Build ID: ([0-9a-f]+)", notes).group(1)
        debug_file = self.root / f"usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug"
        self.assertTrue(debug_file.exists(), f"no debug information for build ID {build_id}")
        return debug_file

    def test_every_unit_built_with_the_release_hardening(self):
        # The compiler records its code-generation options in each unit's debug information.
        units = run("readelf", "--debug-dump=info", "--dwarf-depth=1",
                    str(self.debug_information()),
                    check=True).stdout.split("DW_TAG_compile_unit")[1:]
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
        packaged = self.root / PROGRAM
        system_qt = run("sh", "-c", f"ldd '{packaged}' | grep libQt6Core").stdout.split()[2]
        for binary in [path.resolve() for path in self.programs()]:
            with self.subTest(binary=str(binary)), tempfile.TemporaryDirectory() as folder:
                os.symlink(system_qt, Path(folder) / "libQt6Core.so.6")
                loaded = run("ldd", str(binary), cwd=folder, check=True).stdout
                self.assertRegex(loaded, rf"libQt6Core\.so\.6 => {re.escape(system_qt)} ")

    def test_installed_program_starts_and_closes(self):
        # The desktop's modules only here: the lintian check runs where no desktop is installed.
        from program import TITLE, Program
        from x_server import desktop_or_skip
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
