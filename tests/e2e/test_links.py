"""The link store: a Data folder laid out by stavlo-data-folder, loaded by the real
program under Wine and written back by the options window's OK; and the tool itself,
which needs no Wine."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

import bench
from bench import by_class
from test_startup import StartupCase

EXE = "stavlo.exe"
SEPARATOR = "Разделитель"
# The menu's image list: 24 built-in images, then one icon per link node in tree order.
BUILTIN_IMAGES = 24
DOS_IMAGE = 18
GROUP_IMAGE = 1
SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE = 1, 3, 7


def tool_path():
    path = os.environ.get("STAVLO_DATA_FOLDER")
    return Path(path) if path else bench.bench_dir() / "host" / "src" / "tools" / "stavlo-data-folder"


def run_tool(folder, listing):
    path = tool_path()
    if not path.exists():
        raise bench.BenchError("no %s: build it (ninja -C build/host stavlo-data-folder)" % path)
    return subprocess.run([str(path), str(folder)], input=listing.encode("utf-8"),
                          capture_output=True, timeout=30)


def decode(data):
    """The tree file, read independently of the program's own code: a list of
    dicts, each with its children."""
    pos = 0

    def take(n):
        nonlocal pos
        if pos + n > len(data):
            raise AssertionError("tree file cut short at byte %d" % pos)
        chunk = data[pos:pos + n]
        pos += n
        return chunk

    def block():
        size = struct.unpack("<i", take(4))[0]
        record = take(size)
        (image, selected, state, overlay, checkbox, flags, _, word, len1, len2, count,
         text_len) = struct.unpack_from("<iiiiBBIIiiiB", record)
        node = {"text": record[39:39 + text_len].decode("cp1251"),
                "data1": take(len1).decode("cp1251"), "data2": take(len2).decode("cp1251"),
                "image": image, "selected": selected, "state": state, "overlay": overlay,
                "checkbox": checkbox, "checked": bool(flags & 1), "grayed": bool(flags & 2),
                "word": word}
        node["children"] = [block() for _ in range(count)]
        return node

    roots = [block() for _ in range(struct.unpack("<i", take(4))[0])]
    if pos != len(data):
        raise AssertionError("%d bytes after the last root" % (len(data) - pos))
    return roots


def expected(text, data1, data2, image, checked=True, children=()):
    return {"text": text, "data1": data1, "data2": data2, "image": image, "selected": image,
            "checkbox": 1, "checked": checked, "children": list(children)}


def link(text, target, image=-1, checked=True):
    return expected(text, "ProgLink", target, image, checked)


def group(text, children, checked=True):
    return expected(text, "Group", "", GROUP_IMAGE, checked, children)


def separator(checked=True):
    return expected(SEPARATOR, "TheSeparator", "TheSeparator", -1, checked)


def meaning(nodes):
    """What a node means to the links tree; the state and overlay indexes and the
    data word are the tree view's own business."""
    return [{k: n[k] for k in ("text", "data1", "data2", "image", "selected", "checkbox",
                               "checked")} | {"children": meaning(n["children"])}
            for n in nodes]


def counted_utf16(text):
    """A string field of a shortcut file: its length in UTF-16 units, then the units."""
    units = text.encode("utf-16-le")
    return struct.pack("<H", len(units) // 2) + units


def files_in(folder):
    return {p.name: p.read_bytes() for p in folder.iterdir()} if folder.exists() else {}


class DataFolderTool(unittest.TestCase):
    LISTING = "\n".join([
        "# demo",
        "group Wine tools",
        "  link Блокнот | C:\\windows\\system32\\notepad.exe | | normal",
        "  separator",
        "  link Unticked one | C:\\x.exe | -x  \"a b\" | maximized | unticked",
        "",
        "separator | unticked",
        "link Readme | C:\\windows\\win.ini",
        "link Свёрнутый | \\\\server\\share\\tool.exe | /q | minimized",
        "group Пустая | unticked",
    ]) + "\n"

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="data-folder-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_writes_the_tree_and_one_shortcut_per_link(self):
        result = run_tool(self.folder, self.LISTING)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        data = self.folder / "Data"
        roots = decode((data / "links.dat").read_bytes())
        self.assertEqual(meaning(roots), [
            group("Wine tools", [
                link("Блокнот", "C:\\windows\\system32\\notepad.exe"),
                separator(),
                link("Unticked one", "C:\\x.exe", checked=False),
            ]),
            separator(checked=False),
            link("Readme", "C:\\windows\\win.ini"),
            link("Свёрнутый", "\\\\server\\share\\tool.exe"),
            group("Пустая", [], checked=False),
        ])

        def nodes(level):
            for n in level:
                yield n
                yield from nodes(n["children"])
        for n in nodes(roots):
            self.assertEqual((n["state"], n["overlay"], n["grayed"], n["word"]), (-1, -1, False, 0),
                             n["text"])

        # Shortcuts: the file name is the caption; the working folder is the target's.
        shortcuts = {
            "Блокнот.lnk": ("C:\\windows\\system32\\notepad.exe", "C:\\windows\\system32\\", "",
                            SW_SHOWNORMAL),
            "Unticked one.lnk": ("C:\\x.exe", "C:\\", "-x  \"a b\"", SW_SHOWMAXIMIZED),
            "Readme.lnk": ("C:\\windows\\win.ini", "C:\\windows\\", "", SW_SHOWNORMAL),
            "Свёрнутый.lnk": ("\\\\server\\share\\tool.exe", "\\\\server\\share\\", "/q",
                              SW_SHOWMINNOACTIVE),
        }
        self.assertEqual(sorted(p.name for p in data.iterdir()),
                         sorted(["links.dat", *shortcuts]))
        for name, (target, directory, arguments, show) in shortcuts.items():
            with self.subTest(shortcut=name):
                lnk = (data / name).read_bytes()
                self.assertEqual(lnk[:4], b"\x4c\0\0\0")
                self.assertEqual(struct.unpack_from("<i", lnk, 0x3C)[0], show)
                self.assertIn(counted_utf16(directory), lnk)
                if arguments:
                    self.assertIn(counted_utf16(arguments), lnk)
                tail = target.split("\\")[-1]
                self.assertTrue(tail.encode("utf-16-le") in lnk or tail.encode("cp1251") in lnk,
                                "no %s in the shortcut" % target)

    # (listing, what the message names): each is refused whole, a good line before it
    # included, and leaves the Data folder as it was.
    REFUSED = [
        ("link a/b | C:\\x.exe", "a/b"),
        ("link a\\b | C:\\x.exe", "a\\b"),
        ("link C: | C:\\x.exe", "C:"),
        ("link .. | C:\\x.exe", ".."),
        ("link что? | C:\\x.exe", "что?"),
        ("link <x> | C:\\x.exe", "<x>"),
        ("link a\x01b | C:\\x.exe", "cannot be a file name"),
        ("link NUL | C:\\x.exe", "NUL"),
        ("group com1.txt", "com1.txt"),
        ("link 日本 | C:\\x.exe", "Windows-1251"),
        ("link x | C:\\日本.exe", "Windows-1251"),
        ("link x | C:\\x.exe | -日", "Windows-1251"),
        ("link x | x.exe", "full path"),
        ("link x | C:\\tools\\", "full path"),
        ("link x", "target"),
        ("link x | C:\\x.exe | | fast", "fast"),
        ("link x | C:\\x.exe | | normal | yes", "unticked"),
        ("link x | C:\\x.exe | | normal | unticked | more", "too many"),
        ("link " + "я" * 252 + " | C:\\x.exe", "251"),
        ("link Новое | C:\\b.exe", "Новое"),
        ("link НОВОЕ | C:\\b.exe", "НОВОЕ"),
        ("group новое", "новое"),
        ("group g\n  group h", "root"),
        ("  link x | C:\\x.exe", "no group"),
        ("group g\nlink y | C:\\y.exe\n  link x | C:\\x.exe", "no group"),
        ("\tlink x | C:\\x.exe", "tab"),
        ("separator Разделитель", "caption"),
        ("shortcut x | C:\\x.exe", "shortcut"),
    ]

    def test_refuses_a_listing_whole(self):
        first = run_tool(self.folder, "link Старое | C:\\old.exe\n")
        self.assertEqual(first.returncode, 0, first.stderr)
        before = files_in(self.folder / "Data")
        for listing, named in self.REFUSED:
            with self.subTest(listing=listing):
                result = run_tool(self.folder, "link Новое | C:\\new.exe\n" + listing + "\n")
                message = result.stderr.decode("utf-8", errors="replace")
                self.assertEqual(result.returncode, 2, message)
                self.assertIn("line ", message)
                self.assertIn(named, message)
                self.assertEqual(files_in(self.folder / "Data"), before)

    def test_makes_the_data_folder_and_refuses_a_missing_program_folder(self):
        result = run_tool(self.folder, "separator\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(meaning(decode((self.folder / "Data" / "links.dat").read_bytes())),
                         [separator()])
        missing = self.folder / "no such folder"
        result = run_tool(missing, "separator\n")
        self.assertEqual(result.returncode, 2)
        self.assertFalse(missing.exists())


def dos_program():
    """The smallest DOS program header: "MZ" and a relocation-table offset below 0x40,
    so no new header is looked for."""
    header = bytearray(64)
    header[0:2] = b"MZ"
    struct.pack_into("<H", header, 0x18, 0x1C)
    return bytes(header)


class LinkStore(StartupCase):
    def test_ok_writes_back_the_links_with_their_icons(self):
        # Files the program sees on its C: drive, outside the program folder.
        drive_c = Path(bench.session().settings["WINEPREFIX"]) / "drive_c"
        shutil.rmtree(drive_c / "stavlo-e2e", ignore_errors=True)
        files = drive_c / "stavlo-e2e" / "links"
        files.mkdir(parents=True)
        self.addCleanup(shutil.rmtree, drive_c / "stavlo-e2e", True)
        (files / "old.com").write_bytes(dos_program())
        (files / "notes.txt").write_bytes("Заметки\r\n".encode("cp1251"))
        where = "C:\\stavlo-e2e\\links\\"

        result = run_tool(self.folder.path, "\n".join([
            "group Разное",
            "  link Старая игра | %sold.com" % where,
            "  link Пропавшая | %sgone.exe | -x | maximized | unticked" % where,
            "separator",
            "link Заметки | %snotes.txt" % where,
        ]) + "\n")
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        data = self.folder.file("Data")
        shortcuts = {p.name: p.read_bytes() for p in data.glob("*.lnk")}
        self.assertEqual(len(shortcuts), 3)
        self.assertFalse(self.folder.exists("Data/comp.dat"))

        # The link check would remove the missing link before OK is pressed.
        settings = {"View": {"WhatsNew": "No", "Logo": "No", "CheckLinks": "No"},
                    "Menu": {"Run": "Middle"}}
        self.start_ready(settings, lambda: bench.click(500, 400, button=2))
        self.folder.screenshot("menu")
        self.close_menu()
        options = bench.wait_for_window(by_class("TMainForm", exe=EXE), timeout=30,
                                        what="options window")
        # A second start shows the running instance's options window.
        self.assertEqual(self.folder.start().wait(15), 0)
        bench.wait_for_window(by_class("TMainForm", visible=True, exe=EXE), timeout=15,
                              what="options window shown")
        self.folder.screenshot("options-window")
        bench.click_button(options.hwnd, "OK")
        bench.wait_for_no_window(by_class("TMainForm", visible=True, exe=EXE), timeout=10,
                                 what="options window hidden by OK")
        bench.wait_until(lambda: self.folder.exists("Data/comp.dat"), 10, "comp.dat written")

        self.assertEqual(meaning(decode(self.folder.read_bytes("Data/links.dat"))), [
            group("Разное", [
                link("Старая игра", where + "old.com", DOS_IMAGE),
                link("Пропавшая", where + "gone.exe", -1, checked=False),
            ]),
            separator(),
            # The third link node: the third icon appended after the built-in ones.
            link("Заметки", where + "notes.txt", BUILTIN_IMAGES + 2),
        ])
        self.assertEqual(len(self.folder.read_bytes("Data/comp.dat")), 791)
        self.assertEqual({p.name: p.read_bytes() for p in data.glob("*.lnk")}, shortcuts)


if __name__ == "__main__":
    unittest.main()
