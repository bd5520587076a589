"""Nothing is lost for good, with the real program under Wine and real input: a
group deleted and saved with OK comes back from the newest backup through the
File menu, and its link starts its program again; the settings page's box that
keeps new links relative to the program folder."""

import json
import os
import shutil
import subprocess
import time
import unittest

import bench
from test_editor import EditorCase, center
from test_launch import LaunchCase, own, recorder_source
from test_links import decode
from test_startup import visible_menus
from test_store import encode, node

RELATIVE_BOX = " Хранить пути относительно папки программы"


class Backups(EditorCase):
    def roots(self):
        return [n["text"] for n in decode(self.folder.read_bytes("Data/links.dat"))]

    def click_text(self, hwnd, cls, text):
        """A real click on a control of a window, found by class and text."""
        found = [c for c in bench.text(hwnd) if c["class"].lower() == cls.lower()
                 and c["text"].replace("&", "") == text]
        self.assertTrue(found, "no %s %r in window %#x" % (cls, text, hwnd))
        bench.click(*center(found[0]["rect"]))

    def open_file_menu(self, options):
        """The menu bar's first entry, clicked where it is: just above the client
        area, whose corner the page tree gives (it sits 6 pixels into it)."""
        tree = self.page_tree(options)["rect"]
        bench.click(tree[0] + 14, tree[1] - 6 - 9)
        bench.wait_until(visible_menus, 5, "the File menu open")

    def test_a_deleted_group_comes_back_from_the_newest_backup(self):
        self.lay_out([
            "group Набор",
            "  link Бета | %s | --beta" % self.recorder("rec_b.exe"),
            "link Альфа | %s" % self.recorder("rec_a.exe"),
        ])
        self.start()

        # The group's link, then the group, deleted with the page's button; then OK.
        options = self.open_options()
        links = self.page_trees(options)[1]["hwnd"]
        bench.click(*center(bench.tree_items(links)[0]["rect"]))
        self.keys(["Right"])
        bench.wait_until(lambda: len(bench.tree_items(links)) == 3, 5, "the group open")
        for item, left in ((1, 2), (0, 1)):
            bench.click(*center(bench.tree_items(links)[item]["rect"]))
            self.click_control(options, "Button", "Удалить")
            bench.wait_until(lambda: len(bench.tree_items(links)) == left, 5, "item %d deleted" % item)
        self.press_ok(options)
        bench.wait_until(lambda: self.roots() == ["Альфа"], 10, "links.dat saved without the group")
        self.assertFalse(self.folder.exists("Data/Бета.lnk"))
        backups = [p for p in self.folder.file("Backup").iterdir() if p.is_dir()]
        self.assertTrue(backups, "a backup was made")

        # File, then the restore item (the second below the separator's top), from the keyboard.
        options = self.open_options()
        self.open_file_menu(options)
        self.folder.screenshot("file-menu")
        self.keys(["Down", "Down", "Return"])
        dialog = bench.wait_for_window(own("TRestoreForm", visible=True), 10, "the restore dialog")
        time.sleep(0.5)
        self.folder.screenshot("restore-dialog")
        lists = [c for c in bench.text(dialog.hwnd) if c["class"] == "SysListView32"]
        self.assertEqual(len(lists), 1)
        self.click_text(dialog.hwnd, "Button", "Восстановить")
        box = bench.wait_for_window(lambda w: w.exe.lower() == "stavlo.exe" and w.cls == "#32770"
                                    and w.visible, 10, "the box saying the settings are back")
        self.assertIn("Настройки восстановлены.", " ".join(t["text"] for t in bench.text(box.hwnd)))
        self.click_text(box.hwnd, "Button", "OK")
        bench.wait_for_no_window(lambda w: w.hwnd == box.hwnd and w.visible, 10, "box closed")

        # The files are back at once, the tree too, without a restart.
        self.assertEqual(self.roots(), ["Набор", "Альфа"])
        self.assertTrue(self.folder.exists("Data/Бета.lnk"))
        self.assertEqual(len(bench.tree_items(links)), 2)
        self.press_ok(options)

        # The menu shows the group again, and its link starts its program.
        self.open_menu(*self.AT)
        self.folder.screenshot("menu-after-restore")
        before = len(self.records())
        self.keys(["Down", "Right", "Return"])
        got = bench.wait_until(lambda: self.records()[before:], 10, "Бета started")
        self.assertEqual(got[0]["exe"].lower(), self.win("rec_b.exe").lower(), got)
        self.assertTrue(got[0]["command_line"].endswith("--beta"), got)

    def test_the_settings_page_has_the_relative_paths_box(self):
        self.lay_out(["link Альфа | %s" % self.recorder("rec_a.exe")])
        self.start()
        options = self.open_options()
        self.show_page(options, 5)
        tabs = self.control(options, "SysTabControl32")["rect"]
        bench.click(tabs[0] + 20, tabs[1] + 10)
        self.keys(["Right", "Right"])
        box = bench.wait_until(lambda: [c for c in self.controls(options) if c["class"] == "Button"
                                        and c["text"] == RELATIVE_BOX and c["visible"]],
                               5, "the box shown on its tab")[0]
        time.sleep(0.3)
        self.folder.screenshot("settings-relative-box")
        bench.click(box["rect"][0] + 8, (box["rect"][1] + box["rect"][3]) // 2)
        self.press_ok(options)
        bench.wait_until(lambda: self.folder.ini_value("Links", "RelativePaths") == "Yes", 10,
                         "the box saved ticked")


class CarriedFolder(LaunchCase):
    """The program folder with a programs folder beside it, as on a stick, started
    first by one drive letter and then by another."""

    DRIVE = "y:"

    def map_drive(self):
        link = bench.drive_c().parent / "dosdevices" / self.DRIVE
        if link.is_symlink() or link.exists():
            link.unlink()
        link.symlink_to(self.folder.case_dir)
        self.addCleanup(lambda: link.unlink() if link.is_symlink() else None)

    def start_from(self, exe):
        """The program started by the name exe gives it, a path on the mapped drive."""
        s = bench.session()
        log = open(self.folder.case_dir / "stavlo.carried.log", "wb")
        popen = subprocess.Popen([s.wine, exe], cwd=self.folder.path, env=s.env, stdin=subprocess.DEVNULL,
                                 stdout=log, stderr=subprocess.STDOUT)
        program = bench.Program(popen, "stavlo.exe", log)
        s.programs.append(program)
        return program

    def carried_records(self):
        log = self.folder.case_dir / "apps" / "recorder.log"
        if not log.exists():
            return []
        return [json.loads(line) for line in log.read_text("utf-8").splitlines() if line]

    def launch_first(self):
        before = len(self.carried_records())
        self.open_menu(*self.AT)
        self.keys(["Down", "Return"])
        return bench.wait_until(lambda: self.carried_records()[before:], 10, "the carried link started")[0]

    def test_relative_links_start_their_targets_from_another_drive_letter(self):
        apps = self.folder.case_dir / "apps"
        apps.mkdir()
        shutil.copy2(recorder_source(), apps / "rec_r.exe")
        self.folder.write_bytes("Data/links.dat", encode([
            node("Переносной", "ProgLink", "..\\apps\\rec_r.exe"),
            node("По переменной", "ProgLink", "%STAVLO%\\..\\apps\\rec_r.exe"),
        ]))
        settings = dict(self.SETTINGS, View={"WhatsNew": "No", "Logo": "No", "CheckLinks": "Yes"})
        self.start(settings)
        first = self.launch_first()
        self.assertEqual(first["exe"].lower(), bench.windows_path(apps / "rec_r.exe").lower(), first)
        bench.end_programs(("stavlo.exe", "recorder.exe"))

        # The same folder by another letter: the links follow it, the check keeps them.
        self.map_drive()
        program = self.start_from(self.DRIVE.upper() + "\\stavlo\\stavlo.exe")
        self.wait_ready(program, lambda: bench.click(*self.AT, button=2))
        self.close_menu()
        time.sleep(3)  # the link check's result is applied by now
        carried = self.launch_first()
        self.assertEqual(carried["exe"].lower(), "y:\\apps\\rec_r.exe", carried)
        # The second link, by %STAVLO%, likewise.
        before = len(self.carried_records())
        self.open_menu(*self.AT)
        self.folder.screenshot("carried-menu")
        self.keys(["Down", "Down", "Return"])
        by_variable = bench.wait_until(lambda: self.carried_records()[before:], 10, "the second link started")[0]
        self.assertEqual(by_variable["exe"].lower(), "y:\\apps\\rec_r.exe", by_variable)


if __name__ == "__main__":
    unittest.main()
