#!/usr/bin/env python3
"""Checks of the installed game and of its Debian package that need no X
server: what `cmake --install` puts under a prefix, the start command, the
desktop entry, the AppStream metainfo, the icon and the manual, and what
`cpack -G DEB` makes of the same install.

    python3 tests/install/install_test.py [TestClass ...]

KOLUMO_BUILD_DIR names the configured and built tree (default build/),
KOLUMO_SOURCE_DIR the project root, KOLUMO_VERSION the project's version;
CMAKE_COMMAND and CPACK_COMMAND the tools (default: from PATH).
"""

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
VERSION = os.environ.get("KOLUMO_VERSION", "1.0.0")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CPACK = os.environ.get("CPACK_COMMAND", "cpack")
COMMAND_TIMEOUT = 120  # seconds for any one external command

APP_ID = "org.kolumo.kolumo"
GFX_DIR = os.path.join(SOURCE_DIR, "kolumo", "gfx")
PICTURES = sorted(os.listdir(GFX_DIR))
ICON_SIZE = 64
PROGRAM = "libexec/kolumo/kolumo"
DATA_PARENT = "share"  # the program's working directory: it reads kolumo/gfx below it
EXPECTED_FILES = {
    "bin/kolumo",
    PROGRAM,
    "share/applications/%s.desktop" % APP_ID,
    "share/metainfo/%s.metainfo.xml" % APP_ID,
    "share/icons/hicolor/%dx%d/apps/%s.png" % (ICON_SIZE, ICON_SIZE, APP_ID),
    "share/man/man6/kolumo.6",
} | {"share/kolumo/gfx/" + name for name in PICTURES}


def run(*command, **kwargs):
    """Runs a command, failing with its output when it fails."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=COMMAND_TIMEOUT, **kwargs)
    if result.returncode != 0:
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
        self.assertEqual(files_below(self.prefix), EXPECTED_FILES)
        for name in PICTURES:
            installed = read_file(self.path("share/kolumo/gfx/" + name))
            self.assertEqual(installed, read_file(os.path.join(GFX_DIR, name)), name)
        self.assertEqual(read_file(self.path(PROGRAM))[:4], b"\x7fELF")
        for name in ["bin/kolumo", PROGRAM]:
            self.assertTrue(os.stat(self.path(name)).st_mode & stat.S_IXOTH, name)
        self.assertTrue(read_file(self.path("bin/kolumo")).startswith(b"#!/bin/sh\n"))

    def test_the_program_looks_for_no_library_in_the_build_tree(self):
        dynamic = run("readelf", "--dynamic", self.path(PROGRAM)).stdout
        self.assertNotIn("RPATH", dynamic)
        self.assertNotIn("RUNPATH", dynamic)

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
                out = run(command, "two words", cwd=elsewhere).stdout
                self.assertEqual(out, "%s\n[two words]\n" % data_parent)
                self.assertTrue(os.path.isfile(os.path.join(data_parent, "kolumo", "gfx", "title.bmp")))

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

    def test_the_metainfo_validates_without_a_remark_and_carries_the_release(self):
        metainfo = self.path("share/metainfo/%s.metainfo.xml" % APP_ID)
        result = run("appstreamcli", "validate", "--no-net", "--pedantic", "--no-color", metainfo)
        remarks = [line for line in result.stdout.splitlines() if re.match(r"^[EWIP]: ", line)]
        self.assertEqual(remarks, [], result.stdout)
        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("metadata_license"), "CC0-1.0")
        self.assertEqual(root.findtext("launchable"), APP_ID + ".desktop")
        self.assertIsNone(root.find("screenshots"))
        releases = root.findall("releases/release")
        self.assertEqual(releases[0].get("version"), VERSION, "the newest release is the project's version")
        self.assertRegex(releases[0].get("date"), r"^\d{4}-\d{2}-\d{2}$")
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

    def test_the_manual_renders_cleanly_with_the_controls_and_the_files_read(self):
        page = self.path("share/man/man6/kolumo.6")
        # wide lines, no hyphenation and plain characters, so that phrases stay whole
        result = run(
            "groff", "-man", "-ww", "-Tutf8", "-rLL=300n", "-rHY=0", "-P-cbou", page,
            env=dict(os.environ, LC_ALL="C.UTF-8"),
        )
        self.assertEqual(result.stderr, "")
        text = re.sub(r"\s+", " ", result.stdout)
        self.assertIn("KOLUMO(6)", text)
        self.assertIn("Kolumo %s" % VERSION, text)
        for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "CONTROLS", "FILES", "EXIT STATUS"]:
            self.assertRegex(text, r"\b%s\b" % heading)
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
        self.assertEqual(self.field("Maintainer"), "Kolumo developers")
        self.assertEqual(self.field("Section"), "games")
        self.assertIn("memory card game", self.field("Description"))

    def test_the_dependencies_name_the_sdl_runtime_library_and_no_development_package(self):
        depends = [entry.strip() for entry in self.field("Depends").split(",")]
        names = [re.split(r"[\s(|]", entry)[0] for entry in depends]
        self.assertTrue(any(name.startswith("libsdl1.2") for name in names), depends)
        self.assertTrue(any(name.startswith("libc6") for name in names), depends)
        self.assertEqual([name for name in names if name.endswith("-dev")], [], depends)

    def test_the_package_holds_the_install_under_usr(self):
        usr = os.path.join(self.root, "usr")
        self.assertEqual(files_below(self.root), {"usr/" + name for name in EXPECTED_FILES})
        title = read_file(os.path.join(usr, "share/kolumo/gfx/title.bmp"))
        self.assertEqual(title, read_file(os.path.join(GFX_DIR, "title.bmp")))
        self.assertIn(b"/usr/share/kolumo/gfx/", read_file(os.path.join(usr, "share/man/man6/kolumo.6")))
        sections = run("readelf", "--sections", os.path.join(usr, PROGRAM)).stdout
        self.assertNotRegex(sections, r"\.debug_info\b", "the packaged program is stripped")


if __name__ == "__main__":
    unittest.main()
