#!/usr/bin/env python3
"""Checks of the installed game and of its Debian package that need no X
server: what `cmake --install` puts under a prefix, the start command, the
desktop entry, the AppStream metainfo, the icon, the manual, the copyright
file and the change log, and what `cpack -G DEB` makes of the same install,
judged by lintian and hardening-check as Debian judges its packages.

    python3 tests/install/install_test.py [TestClass ...]

KOLUMO_BUILD_DIR names the configured and built tree (default build/),
KOLUMO_SOURCE_DIR the project root, KOLUMO_VERSION the project's version,
KOLUMO_FORTIFIED and KOLUMO_HARDENED (ON or OFF) whether that build fortifies
its C library calls and is hardened at all, KOLUMO_CXX_COMPILER its compiler,
KOLUMO_MAINTAINER the package's maintainer;
CMAKE_COMMAND and CPACK_COMMAND the tools (default: from PATH).
"""

import datetime
import gzip
import os
import re
import shutil
import stat
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = os.environ.get(
    "KOLUMO_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
)
BUILD_DIR = os.environ.get("KOLUMO_BUILD_DIR", os.path.join(SOURCE_DIR, "build"))
VERSION = os.environ.get("KOLUMO_VERSION", "1.2.0")
HARDENED = os.environ.get("KOLUMO_HARDENED", "ON") == "ON"
FORTIFIED = os.environ.get("KOLUMO_FORTIFIED", "ON") == "ON"
COMPILER = os.environ.get("KOLUMO_CXX_COMPILER", "c++")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CPACK = os.environ.get("CPACK_COMMAND", "cpack")
COMMAND_TIMEOUT = 120  # seconds for any one external command

APP_ID = "org.kolumo.kolumo"
GFX_DIR = os.path.join(SOURCE_DIR, "kolumo", "gfx")
PICTURES = sorted(name for name in os.listdir(GFX_DIR) if name.endswith(".bmp"))
SFX_DIR = os.path.join(SOURCE_DIR, "kolumo", "sfx")
EFFECTS = sorted(name for name in os.listdir(SFX_DIR) if name.endswith(".wav"))
ICON_SIZE = 64
PROGRAM = "libexec/kolumo/kolumo"
DATA_PARENT = "share"  # the program's working directory: it reads kolumo/gfx below it
MANUAL = "share/man/man6/kolumo.6.gz"
COPYRIGHT = "share/doc/kolumo/copyright"
CHANGELOG = "share/doc/kolumo/changelog.gz"
MAINTAINER = os.environ.get("KOLUMO_MAINTAINER", "Kolumo developers <kolumo@kolumo.invalid>")
# Everything but the command, which the install keeps in bin/ and the package in games/.
GAME_FILES = {
    PROGRAM,
    "share/applications/%s.desktop" % APP_ID,
    "share/metainfo/%s.metainfo.xml" % APP_ID,
    "share/icons/hicolor/%dx%d/apps/%s.png" % (ICON_SIZE, ICON_SIZE, APP_ID),
    MANUAL,
    COPYRIGHT,
    CHANGELOG,
} | {"share/kolumo/gfx/" + name for name in PICTURES} | {"share/kolumo/sfx/" + name for name in EFFECTS}
# The project has no home page yet: AppStream 1.0 asks for one, and nothing
# else may be found.
APPSTREAM_ACCEPTED = {"url-homepage-missing"}


def run(*command, status=0, **kwargs):
    """Runs a command, failing with its output when it ends with another
    status (any status when that is None)."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=COMMAND_TIMEOUT, **kwargs)
    if status is not None and result.returncode != status:
        raise AssertionError(
            "%s failed (%d):\n%s%s" % (" ".join(command), result.returncode, result.stdout, result.stderr)
        )
    return result


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def files_below(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def temp_dir(test_class):
    path = tempfile.mkdtemp(prefix="kolumo-install-")
    test_class.addClassCleanup(shutil.rmtree, path, True)
    return path


def install_into(prefix):
    run(CMAKE, "--install", BUILD_DIR, "--prefix", prefix)


def change_log_releases():
    """The (version, date) of each release in the project's change log, newest first."""
    text = read_file(os.path.join(SOURCE_DIR, "CHANGELOG.md")).decode()
    return re.findall(r"^## (\d+\.\d+\.\d+) \((\d{4}-\d{2}-\d{2})\)$", text, re.MULTILINE)


def dep5_paragraphs(path):
    """The paragraphs of a machine-readable copyright file, each a dict of its
    fields (continuation lines joined by newlines)."""
    paragraphs = []
    for block in read_file(path).decode().strip().split("\n\n"):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith(" "):
                fields[name] += "\n" + line[1:]
            else:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def licence_text(paragraph):
    """A License field's full text as plain lines ('.' marks an empty line)."""
    lines = paragraph["License"].split("\n")[1:]
    return "\n".join("" if line == "." else line for line in lines)


def program_can_be_marked(flag, marking):
    """Whether a program built here with FLAG carries MARKING, the note of a
    CPU's control-flow protection that hardening-check looks for. The linker
    marks a program only when all of its parts are marked, the C library's
    start-up files too (Debian's x86 ones are not yet), and other CPUs have
    no such note. An empty program tells."""
    folder = tempfile.mkdtemp(prefix="kolumo-marking-")
    try:
        program = os.path.join(folder, "empty")
        built = subprocess.run(
            [COMPILER, flag, "-x", "c++", "-", "-o", program],
            input="int main() { return 0; }\n", capture_output=True, text=True, timeout=COMMAND_TIMEOUT,
        )
        return built.returncode == 0 and marking in run("readelf", "--notes", program).stdout
    finally:
        shutil.rmtree(folder, True)


def appstream_remarks(command, path):
    """The tags of what `appstreamcli COMMAND` (validate or validate-tree)
    finds in PATH, and its result."""
    result = subprocess.run(
        ["appstreamcli", command, "--no-net", "--pedantic", "--no-color", path],
        capture_output=True, text=True, timeout=COMMAND_TIMEOUT,
    )
    remarks = re.findall(r"^\s*[EWIP]: [^:]+:[^:]*: (\S+)", result.stdout, re.MULTILINE)
    return remarks, result


def check_installed_docs(test, root):
    """The copyright file, the change log and the compressed manual below an
    installed prefix (or a package's /usr)."""
    paragraphs = dep5_paragraphs(os.path.join(root, COPYRIGHT))
    test.assertTrue(paragraphs[0]["Format"].endswith("/copyright-format/1.0/"), paragraphs[0])
    test.assertEqual(paragraphs[0]["Upstream-Name"], "Kolumo")
    files = {p["Files"].split("\n")[0]: p for p in paragraphs if "Files" in p}
    test.assertEqual(files["*"]["License"], "Expat")
    test.assertIn("Kolumo developers", files["*"]["Copyright"])
    fonts = [p for p in paragraphs if "Files" in p and "stan_font.bmp" in p["Files"]]
    test.assertEqual(len(fonts), 1, "the glyphs have a paragraph of their own")
    test.assertEqual(fonts[0]["License"], "public-domain")
    for strip in ["f_yellow.bmp", "f_white.bmp", "title.bmp"]:
        test.assertIn("kolumo/gfx/" + strip, fonts[0]["Files"])
    licences = {p["License"].split("\n")[0]: p for p in paragraphs if "Files" not in p and "License" in p}
    test.assertEqual(set(licences), {"Expat", "public-domain"})
    licence_file = read_file(os.path.join(SOURCE_DIR, "LICENSE")).decode()
    test.assertTrue(licence_file.startswith("MIT License\n\nCopyright (c) 2026 Kolumo developers\n"))
    test.assertIn(licence_text(licences["Expat"]), licence_file, "the licence as LICENSE has it")
    test.assertIn('"Public domain font.  Share and enjoy."', licences["public-domain"]["License"])
    test.assertIn("kolumo/sfx/*.wav", re.sub(r"\s+", " ", files["*"]["Comment"]), "the effects' licence")

    with gzip.open(os.path.join(root, CHANGELOG), "rt") as f:
        change_log = f.read()
    entries = re.findall(r"^kolumo \((\S+)\) unstable; urgency=medium$", change_log, re.MULTILINE)
    test.assertEqual(entries, [version for version, _ in change_log_releases()])
    test.assertEqual(entries[0], VERSION, "the newest entry is the project's version")
    trailers = re.findall(r"^ -- (.+?)  (.+) 00:00:00 \+0000$", change_log, re.MULTILINE)
    days = [datetime.date.fromisoformat(day).strftime("%a, %d %b %Y") for _, day in change_log_releases()]
    test.assertEqual(trailers, [(MAINTAINER, day) for day in days])
    test.assertEqual([line for line in change_log.splitlines() if len(line) > 80], [])
    header = read_file(os.path.join(root, MANUAL))[:10]
    test.assertEqual(header[:2], b"\x1f\x8b", "the manual is compressed")
    test.assertEqual(header[4:8], b"\0\0\0\0", "with no time in its header, so that builds repeat")


def desktop_entry(path):
    """The [Desktop Entry] group's keys and values."""
    entry, group = {}, None
    for line in read_file(path).decode().splitlines():
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and "=" in line:
            key, value = line.split("=", 1)
            entry[key] = value
    return entry


def png_header(path):
    """Width, height, bit depth and colour type from a PNG's IHDR chunk."""
    data = read_file(path)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError("%s is not a PNG file" % path)
    return struct.unpack(">IIBB", data[16:26])


class Installed(unittest.TestCase):
    """One install into a temporary prefix, as a player would make it."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = os.path.join(temp_dir(cls), "prefix")
        install_into(cls.prefix)

    def path(self, name):
        return os.path.join(self.prefix, name)

    def test_the_prefix_holds_the_command_the_program_the_pictures_and_the_desktop_files(self):
        self.assertEqual(files_below(self.prefix), GAME_FILES | {"bin/kolumo"})
        for name in PICTURES:
            installed = read_file(self.path("share/kolumo/gfx/" + name))
            self.assertEqual(installed, read_file(os.path.join(GFX_DIR, name)), name)
        self.assertEqual(len(EFFECTS), 6)
        for name in EFFECTS:
            installed = read_file(self.path("share/kolumo/sfx/" + name))
            self.assertEqual(installed, read_file(os.path.join(SFX_DIR, name)), name)
        self.assertEqual(read_file(self.path(PROGRAM))[:4], b"\x7fELF")
        for name in ["bin/kolumo", PROGRAM]:
            self.assertTrue(os.stat(self.path(name)).st_mode & stat.S_IXOTH, name)
        self.assertTrue(read_file(self.path("bin/kolumo")).startswith(b"#!/bin/sh\n"))

    def test_the_program_looks_for_no_library_in_the_build_tree(self):
        dynamic = run("readelf", "--dynamic", self.path(PROGRAM)).stdout
        self.assertNotIn("RPATH", dynamic)
        self.assertNotIn("RUNPATH", dynamic)

    def test_the_copyright_file_the_change_log_and_the_manual_are_installed(self):
        check_installed_docs(self, self.prefix)

    def test_the_command_starts_the_program_in_the_data_folders_parent_from_anywhere(self):
        # A stand-in for the program reports where and how it was started.
        copy = os.path.join(temp_dir(type(self)), "moved prefix")
        shutil.copytree(self.prefix, copy, symlinks=True)
        stand_in = os.path.join(copy, PROGRAM)
        with open(stand_in, "w") as f:
            f.write('#!/bin/sh\necho "$PWD"\nfor argument in "$@"; do echo "[$argument]"; done\n')
        os.chmod(stand_in, 0o755)
        elsewhere = temp_dir(type(self))
        link = os.path.join(elsewhere, "kolumo-link")
        os.symlink(os.path.join(copy, "bin", "kolumo"), link)
        data_parent = os.path.realpath(os.path.join(copy, DATA_PARENT))
        for command in [os.path.join(copy, "bin", "kolumo"), link]:
            with self.subTest(command=command):
                out = run(command, cwd=elsewhere).stdout
                self.assertEqual(out, "%s\n" % data_parent)
                self.assertTrue(os.path.isfile(os.path.join(data_parent, "kolumo", "gfx", "title.bmp")))

    def test_the_command_answers_help_and_version_and_refuses_any_other_argument(self):
        command = self.path("bin/kolumo")
        usage = "Usage: kolumo [--help | --version]\n"
        shown = run(command, "--help")
        self.assertTrue(shown.stdout.startswith(usage), shown.stdout)
        self.assertEqual(shown.stderr, "")
        for control in ["left mouse button", "release the r key", "SELECT (button 9)", "Escape", "arrow keys", "d-pad"]:
            self.assertIn(control, shown.stdout)
        self.assertEqual([line for line in shown.stdout.splitlines() if len(line) > 79], [])
        self.assertEqual(run(command, "--version").stdout, "kolumo %s\n" % VERSION)
        for arguments in [["-h"], ["--help", "--version"], ["--version", "x"], ["two words"], [""]]:
            with self.subTest(arguments=arguments):
                refused = run(command, *arguments, status=2)
                self.assertEqual(refused.stdout, "")
                self.assertIn(usage, refused.stderr)

    def test_the_desktop_entry_validates_and_names_the_command_the_icon_and_a_board_game(self):
        desktop = self.path("share/applications/%s.desktop" % APP_ID)
        result = run("desktop-file-validate", desktop)
        self.assertEqual(result.stdout + result.stderr, "")
        entry = desktop_entry(desktop)
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], "Kolumo")
        self.assertEqual(entry["Exec"], "kolumo")
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertEqual(entry["Terminal"], "false")
        self.assertEqual([c for c in entry["Categories"].split(";") if c], ["Game", "BoardGame"])

    def test_the_metainfo_validates_with_no_remark_but_the_missing_home_page(self):
        remarks, result = appstream_remarks("validate", self.path("share/metainfo/%s.metainfo.xml" % APP_ID))
        self.assertTrue(set(remarks) <= APPSTREAM_ACCEPTED, result.stdout)
        if not remarks:
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_metainfo_names_the_app_its_licences_its_developer_and_the_change_logs_releases(self):
        root = ElementTree.parse(self.path("share/metainfo/%s.metainfo.xml" % APP_ID)).getroot()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("metadata_license"), "CC0-1.0")
        self.assertEqual(root.findtext("project_license"), "MIT")
        # the current form or, for an AppStream before 1.0, the one it knows
        developer = root.findtext("developer/name") or root.findtext("developer_name")
        self.assertEqual(developer, "Kolumo developers")
        self.assertEqual(root.findtext("launchable"), APP_ID + ".desktop")
        self.assertIsNone(root.find("screenshots"))
        releases = [(r.get("version"), r.get("date")) for r in root.findall("releases/release")]
        self.assertEqual(releases, change_log_releases())
        self.assertEqual(releases[0][0], VERSION, "the newest release is the project's version")
        for release in root.findall("releases/release"):
            self.assertNotEqual(release.findall("description/ul/li"), [], release.get("version"))
        description = " ".join(root.find("description").itertext())
        self.assertIn("memory card game", description)

    def test_the_icon_is_a_png_of_its_folders_size_with_a_clear_ground(self):
        icon = self.path("share/icons/hicolor/%dx%d/apps/%s.png" % (ICON_SIZE, ICON_SIZE, APP_ID))
        self.assertEqual(png_header(icon), (ICON_SIZE, ICON_SIZE, 8, 6))  # 6: RGBA
        # opacity at the corners (clear) and on the two cards (opaque)
        points = [(0, 0), (ICON_SIZE - 1, 0), (0, ICON_SIZE - 1), (ICON_SIZE - 1, ICON_SIZE - 1), (16, 16), (44, 44)]
        query = " ".join("%%[fx:p{%d,%d}]" % point for point in points)
        alpha = run("convert", icon, "-alpha", "extract", "-format", query, "info:").stdout.split()
        self.assertEqual(alpha, ["0", "0", "0", "0", "1", "1"])

    def test_the_manual_renders_cleanly_with_the_options_the_controls_and_the_files_read(self):
        with gzip.open(self.path(MANUAL), "rt") as f:
            page = f.read()
        # wide lines, no hyphenation and plain characters, so that phrases stay whole
        result = run(
            "groff", "-man", "-ww", "-Tutf8", "-rLL=300n", "-rHY=0", "-P-cbou",
            input=page, env=dict(os.environ, LC_ALL="C.UTF-8"),
        )
        self.assertEqual(result.stderr, "")
        text = re.sub(r"\s+", " ", result.stdout)
        self.assertIn("KOLUMO(6)", text)
        self.assertIn("Kolumo %s" % VERSION, text)
        for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONTROLS", "ENVIRONMENT", "FILES", "EXIT STATUS"]:
            self.assertRegex(text, r"\b%s\b" % heading)
        self.assertIn("kolumo [--help | --version]", text)
        self.assertIn("--help Print a short usage and the controls, and exit.", text)
        self.assertIn("--version Print the version, and exit.", text)
        for said in ["Escape", "SELECT", "Release the r key", "~/.kolumo.cfg", "HOME", "/usr/gp2x/gp2xmenu"]:
            self.assertIn(said, text)
        self.assertIn("reads them from kolumo/gfx/ below its working directory", text)
        installed_pictures = os.path.join(self.prefix, "share", "kolumo", "gfx")
        self.assertIn(installed_pictures, text, "the pictures by their installed path")


class DebianPackage(unittest.TestCase):
    """`cpack -G DEB` from the same build, unpacked into a temporary root."""

    @classmethod
    def setUpClass(cls):
        work = temp_dir(cls)
        output = os.path.join(work, "package")
        run(CPACK, "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", output)
        packages = [name for name in os.listdir(output) if name.endswith(".deb")]
        if len(packages) != 1:
            raise AssertionError("expected one package in %s, found %s" % (output, packages))
        cls.deb = os.path.join(output, packages[0])
        cls.root = os.path.join(work, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    def field(self, name):
        return run("dpkg-deb", "--field", self.deb, name).stdout.strip()

    def test_the_package_is_named_versioned_and_maintained_by_the_project(self):
        architecture = run("dpkg", "--print-architecture").stdout.strip()
        self.assertEqual(os.path.basename(self.deb), "kolumo_%s_%s.deb" % (VERSION, architecture))
        self.assertEqual(self.field("Package"), "kolumo")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), architecture)
        self.assertEqual(self.field("Maintainer"), MAINTAINER)
        self.assertEqual(self.field("Section"), "games")
        self.assertIn("memory card game", self.field("Description"))

    def test_the_dependencies_name_the_sdl_runtime_library_and_no_development_package(self):
        depends = [entry.strip() for entry in self.field("Depends").split(",")]
        names = [re.split(r"[\s(|]", entry)[0] for entry in depends]
        self.assertTrue(any(name.startswith("libsdl1.2") for name in names), depends)
        self.assertTrue(any(name.startswith("libc6") for name in names), depends)
        self.assertEqual([name for name in names if name.endswith("-dev")], [], depends)

    def test_the_package_holds_the_install_under_usr_with_the_command_in_games(self):
        usr = os.path.join(self.root, "usr")
        self.assertEqual(files_below(self.root), {"usr/" + name for name in GAME_FILES | {"games/kolumo"}})
        title = read_file(os.path.join(usr, "share/kolumo/gfx/title.bmp"))
        self.assertEqual(title, read_file(os.path.join(GFX_DIR, "title.bmp")))
        turn = read_file(os.path.join(usr, "share/kolumo/sfx/turn.wav"))
        self.assertEqual(turn, read_file(os.path.join(SFX_DIR, "turn.wav")))
        with gzip.open(os.path.join(usr, MANUAL)) as f:
            self.assertIn(b"/usr/share/kolumo/gfx/", f.read())
        sections = run("readelf", "--sections", "--wide", os.path.join(usr, PROGRAM)).stdout
        names = re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", sections, re.MULTILINE)
        self.assertNotIn(".debug_info", names, "the packaged program is stripped")
        self.assertNotIn(".comment", names)
        self.assertNotIn(".note", names)

    def test_the_command_in_games_finds_the_program_and_answers_its_options(self):
        command = os.path.join(self.root, "usr/games/kolumo")
        self.assertTrue(os.stat(command).st_mode & stat.S_IXOTH)
        self.assertEqual(run(command, "--version").stdout, "kolumo %s\n" % VERSION)
        text = read_file(command).decode()
        self.assertIn('cd "$here/../share"', text)
        self.assertIn('exec "$here/../libexec/kolumo/kolumo"', text)

    def test_the_copyright_file_the_change_log_and_the_manual_are_in_the_package(self):
        check_installed_docs(self, os.path.join(self.root, "usr"))

    def test_lintian_finds_no_error_and_no_warning(self):
        result = run(
            "lintian", "--fail-on", "error,warning", "--no-tag-display-limit", "--display-info", self.deb,
            status=None,
        )
        findings = re.findall(r"^[EW]: .*$", result.stdout, re.MULTILINE)
        # Lintian 2.117 and later warn of whatever the AppStream validator
        # finds in the package, the missing home page too: that one only.
        appstream = "W: kolumo: appstream-metadata-validation-failed "
        if any(finding.startswith(appstream) for finding in findings):
            remarks, validated = appstream_remarks("validate-tree", self.root)
            self.assertTrue(remarks and set(remarks) <= APPSTREAM_ACCEPTED, validated.stdout)
            findings = [finding for finding in findings if not finding.startswith(appstream)]
        self.assertEqual(findings, [], result.stdout)
        self.assertNotIn("E: ", result.stdout)
        # nor the notes on how the program is built and what lies where
        notes = {"binary-has-unneeded-section", "package-contains-documentation-outside-usr-share-doc"}
        if HARDENED:
            notes |= {"hardening-no-bindnow", "hardening-no-pie", "hardening-no-relro"}
        if HARDENED and FORTIFIED:
            notes.add("hardening-no-fortify-functions")
        tags = set(re.findall(r"^[IPXO]: kolumo[^:]*: (\S+)", result.stdout, re.MULTILINE))
        self.assertEqual(tags & notes, set(), result.stdout)

    @unittest.skipUnless(HARDENED, "a sanitizer build is not hardened")
    def test_hardening_check_passes_on_the_packaged_program(self):
        result = run("hardening-check", os.path.join(self.root, "usr", PROGRAM), status=None)
        verdicts = dict(re.findall(r"^ (\S[^:]*): (.*)$", result.stdout, re.MULTILINE))
        required = ["Position Independent Executable", "Stack protected", "Read-only relocations", "Immediate binding"]
        # what this machine cannot give a program: another CPU's protection, or
        # one its C library's start-up files lack; fortified calls need an
        # optimised build
        excused = set()
        if not program_can_be_marked("-fcf-protection", "x86 feature: IBT, SHSTK"):
            excused.add("Control flow integrity")
        if not program_can_be_marked("-mbranch-protection=standard", "AArch64 feature: BTI, PAC"):
            excused.add("Branch Protection")
        if FORTIFIED:
            required.append("Fortify Source functions")
        else:
            excused.add("Fortify Source functions")
        for name in required:
            self.assertTrue(verdicts.get(name, "").startswith("yes"), result.stdout)
        failed = {name for name, verdict in verdicts.items() if verdict.startswith("no")}
        self.assertEqual(failed - excused, set(), result.stdout)


if __name__ == "__main__":
    unittest.main()
