"""The " Недавние документы" and " Каталоги" submenus with the real program under
Wine: the documents of the prefix user's Recent folder in the system's listing
order, the folders of a folders.dat made here, and what choosing an entry opens."""

import re
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import bench
from test_launch import LaunchCase, own, tool_path
from test_startup import visible_menus
from test_store import encode, node

SHELL_FOLDERS = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders]"
SHELL_FOLDERS_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
EXPLORER = "explorer.exe"


def host_path(windows_path):
    """The host file a C: path of the prefix names."""
    drive, _, rest = windows_path.partition(":\\")
    if drive.upper() != "C":
        raise bench.BenchError("not on the prefix's drive: %s" % windows_path)
    return bench.drive_c().joinpath(*[p for p in rest.split("\\") if p])


def recent_value():
    """The registry value the program reads for the Recent folder, as the prefix
    keeps it on disk."""
    reg = Path(bench.session().settings["WINEPREFIX"]) / "user.reg"
    section = None
    for line in reg.read_text("utf-8", errors="replace").splitlines():
        if line.startswith("["):
            section = line.split("]")[0] + "]"
        elif section == SHELL_FOLDERS:
            found = re.match(r'"Recent"="(.*)"$', line)
            if found:
                return found.group(1).replace("\\\\", "\\")
    raise bench.BenchError("no Shell Folders value Recent in %s" % reg)


def reg(*args):
    """The prefix's own reg tool; its exit code. What it said is printed when it fails."""
    s = bench.session()
    done = subprocess.run([s.wine, "reg", *args], env=s.env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    if done.returncode != 0:
        print("reg %s: exit %d: %s %s" % (" ".join(args), done.returncode,
                                          done.stdout.decode("utf-8", "replace").strip(),
                                          done.stderr.decode("utf-8", "replace").strip()[-2000:]))
    return done.returncode


def listing(folder):
    """Names in the folder, in the order the system lists them."""
    return [entry["name"] for entry in bench.probe("list", bench.windows_path(folder))]


class RecentAndFoldersCase(LaunchCase):
    def setUp(self):
        super().setUp()
        # The Recent folder is the prefix's own: what is there now is put aside and
        # comes back after the case.
        self.recent_value = recent_value()
        self.recent = host_path(self.recent_value)
        self.recent.mkdir(parents=True, exist_ok=True)
        self.aside = self.folder.case_dir / "recent-aside"
        shutil.rmtree(self.aside, ignore_errors=True)
        self.aside.mkdir(parents=True)
        for entry in list(self.recent.iterdir()):
            shutil.move(str(entry), str(self.aside / entry.name))
        self.addCleanup(self.restore_recent)

    def restore_recent(self):
        for entry in list(self.recent.iterdir()):
            if entry.is_dir():
                shutil.rmtree(entry, ignore_errors=True)
            else:
                entry.unlink()
        for entry in list(self.aside.iterdir()):
            shutil.move(str(entry), str(self.recent / entry.name))

    def shortcuts(self, pairs):
        """Shortcut files in the Recent folder: (file name, target) each, made by the
        data-folder tool as links of a scratch folder, then moved there in this order."""
        with tempfile.TemporaryDirectory() as scratch:
            lines = ["link s%d | %s" % (i, target) for i, (_, target) in enumerate(pairs)]
            result = subprocess.run([str(tool_path()), scratch],
                                    input=("\n".join(lines) + "\n").encode("utf-8"),
                                    capture_output=True, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
            for i, (name, _) in enumerate(pairs):
                shutil.move(str(Path(scratch) / "Data" / ("s%d.lnk" % i)), str(self.recent / name))

    def choose(self, keys, shot=None):
        """Opens the menu, walks it with the keys and presses Return."""
        self.open_menu(*self.AT)
        self.keys(keys)
        if shot:
            time.sleep(0.3)
            self.folder.screenshot(shot)
        self.keys(["Return"])
        bench.wait_until(lambda: not visible_menus(), 5, "menu closed by the choice")


class RecentDocuments(RecentAndFoldersCase):
    def test_documents_in_listing_order_open_in_notepad(self):
        documents = ["Заметки.ini", "alpha.ini", "Журнал.ini"]
        for name in documents:
            (self.files / name).write_bytes(("[%s]\r\n" % name).encode("cp1251"))
        (self.files / "Папка.d").mkdir()
        (self.files / "README").write_bytes(b"no extension\r\n")
        # Made in this order; the system lists them in its own.
        made = [
            ("x3.lnk", self.win("Журнал.ini")),
            ("x1.lnk", self.win("Заметки.ini")),
            ("Папка.lnk", self.win("Папка.d")),
            ("x2.lnk", self.win("alpha.ini")),
            ("gone.ini.lnk", self.win("gone.ini")),
            ("readme.lnk", self.win("README")),
            ("x0.lnk", self.win("alpha.ini")),
        ]
        self.shortcuts(made)
        (self.recent / "desktop.ini").write_bytes(b"[.ShellClassInfo]\r\n")
        (self.recent / "old.lnk").mkdir()
        target = dict(made)
        shown = [Path(target[n].replace("\\", "/")).name for n in listing(self.recent)
                 if n in target and Path(target[n].replace("\\", "/")).name in documents]
        self.assertEqual(len(shown), 4, shown)

        self.start(dict(self.SETTINGS, View={"WhatsNew": "No", "Logo": "No", "HotFolders": "No"},
                        Menu={"Run": "Middle", "RecentDcs": "Yes"}))
        # Down to the head, Right into the submenu; one Down more than it has entries
        # comes back to the first, so the skipped shortcuts are not there.
        rows = [(i, name) for i, name in enumerate(shown)] + [(len(shown), shown[0])]
        for downs, name in rows:
            with self.subTest(downs=downs, document=name):
                self.choose(["Down", "Right"] + ["Down"] * downs,
                            shot="recent-%d" % downs if downs in (0, len(shown) - 1) else None)
                pad = bench.wait_for_window(
                    lambda w: w.exe.lower() == "notepad.exe" and name in w.title and w.visible,
                    timeout=15, what="notepad with %s" % name)
                bench.close(pad.hwnd)
                bench.wait_for_no_window(lambda w: w.hwnd == pad.hwnd, 10, "notepad closed")
        # The shortcuts are read, never changed.
        self.assertEqual(sorted(p.name for p in self.recent.iterdir()),
                         sorted([n for n, _ in made] + ["desktop.ini", "old.lnk"]))

    def test_without_the_registry_value_the_known_folder_is_read(self):
        self.assertEqual(reg("delete", SHELL_FOLDERS_KEY, "/v", "Recent", "/f"), 0)
        self.assertNotEqual(reg("query", SHELL_FOLDERS_KEY, "/v", "Recent"), 0, "value still there")
        self.addCleanup(reg, "add", SHELL_FOLDERS_KEY, "/v", "Recent", "/t", "REG_SZ",
                        "/d", self.recent_value, "/f")
        documents = ["Первый.ini", "Второй.ini"]
        for name in documents:
            (self.files / name).write_bytes(("[%s]\r\n" % name).encode("cp1251"))
        self.shortcuts([("r1.lnk", self.win(documents[0])), ("r2.lnk", self.win(documents[1]))])
        self.start(dict(self.SETTINGS, View={"WhatsNew": "No", "Logo": "No", "HotFolders": "No"},
                        Menu={"Run": "Middle", "RecentDcs": "Yes"}))
        for downs, name in enumerate(documents):
            with self.subTest(document=name):
                self.choose(["Down", "Right"] + ["Down"] * downs,
                            shot="known-folder-%d" % downs)
                pad = bench.wait_for_window(
                    lambda w: w.exe.lower() == "notepad.exe" and name in w.title and w.visible,
                    timeout=15, what="notepad with %s" % name)
                bench.close(pad.hwnd)
                bench.wait_for_no_window(lambda w: w.hwnd == pad.hwnd, 10, "notepad closed")
        # Not checked: whether the value is still missing. Asking the system for its
        # known Recent folder writes the value back, as Windows does too.


class ClearDocuments(RecentAndFoldersCase):
    def control(self, options, cls, text=None):
        for c in bench.text(options.hwnd):
            if c["class"].lower() == cls.lower() and (text is None or c["text"] == text):
                return c
        self.fail("no %s %r in the options window" % (cls, text))

    def click_at(self, control, x=None, y=None):
        left, top, right, bottom = control["rect"]
        bench.click(left + (x if x is not None else (right - left) // 2),
                    top + (y if y is not None else (bottom - top) // 2))

    def open_page(self, options, index):
        """Clicks a node of the page tree, where the probe says it is."""
        tree = min((c for c in bench.text(options.hwnd)[1:] if c["class"] == "SysTreeView32" and c["visible"]),
                   key=lambda c: c["rect"][0])
        left, top, right, bottom = bench.tree_items(tree["hwnd"])[index]["rect"]
        bench.click((left + right) // 2, (top + bottom) // 2)
        time.sleep(0.5)

    def button(self, options):
        return self.control(options, "Button", "Очистить...")

    def test_clear_button_deletes_the_shortcuts_only(self):
        documents = ["Первый.ini", "Второй.ini"]
        for name in documents:
            (self.files / name).write_bytes(b"[x]\r\n")
        self.shortcuts([("r1.lnk", self.win(documents[0]))])
        (self.recent / "desktop.ini").write_bytes(b"[.ShellClassInfo]\r\n")
        self.start()
        self.assertEqual(self.folder.start().wait(15), 0)
        options = bench.wait_for_window(own("TMainForm", visible=True), 15, "options window shown")

        # One shortcut is too few to clear.
        self.open_page(options, 2)
        self.folder.screenshot("documents-page-one")
        self.assertTrue(self.button(options)["visible"])
        self.assertFalse(self.button(options)["enabled"], "one shortcut and the button is enabled")

        self.shortcuts([("r2.lnk", self.win(documents[1]))])
        self.open_page(options, 0)
        self.open_page(options, 2)
        self.assertTrue(self.button(options)["enabled"], "two shortcuts and the button is disabled")
        self.folder.screenshot("documents-page-two")

        self.click_at(self.button(options))
        bench.wait_until(lambda: not (self.recent / "r1.lnk").exists()
                         and not (self.recent / "r2.lnk").exists(), 10, "shortcuts deleted")
        self.assertEqual(sorted(p.name for p in self.recent.iterdir()), ["desktop.ini"])
        self.assertTrue(all((self.files / name).exists() for name in documents))
        bench.wait_until(lambda: not self.button(options)["enabled"], 5, "button disabled")
        self.folder.screenshot("documents-page-cleared")
        # Nothing was asked.
        self.assertEqual(bench.find_windows(lambda w: w.visible and w.cls == "#32770"
                                            and w.exe.lower() == "stavlo.exe"), [])


class FoldersSubmenu(RecentAndFoldersCase):
    def layout(self):
        deep = self.files / "Проекты" / "2004" / "Сайт" / "Картинки"
        deep.mkdir(parents=True)
        (self.files / "Фото").mkdir()
        (self.files / "Скрытая").mkdir()
        self.ticked = [("Картинки", self.win("Проекты\\2004\\Сайт\\Картинки")),
                       ("Фото", self.win("Фото"))]
        self.folder.write_bytes("Data/folders.dat", encode([
            node("Картинки", "FolderLink", self.ticked[0][1], 7),
            node("Скрытая", "FolderLink", self.win("Скрытая"), 7, checked=False),
            node("Фото", "FolderLink", self.ticked[1][1], 7),
        ]))

    def submenu_width(self, shot):
        self.open_menu(*self.AT)
        self.keys(["Down", "Right"])
        menus = bench.wait_until(lambda: len(visible_menus()) == 2 and visible_menus(), 5,
                                 "the folders submenu")
        time.sleep(0.3)
        self.folder.screenshot(shot)
        self.close_menu_all()
        # The submenu opens to the right of the menu.
        return max(menus, key=lambda m: m.left).width

    def close_menu_all(self):
        bench.key("Escape")
        bench.key("Escape")
        bench.wait_until(lambda: not visible_menus(), 5, "menus closed")

    def test_ticked_folders_with_and_without_paths_open_in_the_file_manager(self):
        self.layout()
        widths = {}
        for path_check in ("No", "Yes"):
            with self.subTest(FolderPath=path_check):
                bench.end_programs(("stavlo.exe",))
                self.start(dict(self.SETTINGS, Menu={"Run": "Middle", "FolderPath": path_check}))
                widths[path_check] = self.submenu_width("folders-path-" + path_check.lower())
                for i, (name, path) in enumerate(self.ticked):
                    before = {w.hwnd for w in bench.windows()}
                    self.choose(["Down", "Right"] + ["Down"] * i)
                    # The file manager's window, titled with the folder's name.
                    window = bench.wait_for_window(
                        lambda w: w.hwnd not in before and w.visible and w.exe.lower() == EXPLORER
                        and w.title == name, timeout=20, what="the file manager at %s" % path)
                    bench.close(window.hwnd)
                    bench.wait_for_no_window(lambda w: w.hwnd == window.hwnd, 10, "folder closed")
        # The shortened paths take more room than the names alone.
        self.assertGreater(widths["Yes"], widths["No"] + 100, widths)


if __name__ == "__main__":
    unittest.main()
