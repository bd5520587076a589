"""A group name sent by another program with WM_COPYDATA, with the real program
under Wine: Windows-1251's unassigned byte 0x98 in it is cleaned away, OK writes
every file, and the group is there again at the next start."""

import unittest

import bench
from test_editor import EditorCase
from test_kept_files import click_in
from test_launch import own
from test_links import decode, meaning
from test_startup import WM_QUERYENDSESSION

EXE = "stavlo.exe"
TREE_FILES = ("Data/links.dat", "Data/folders.dat", "Data/comp.dat")


class GroupFromAnotherProgram(EditorCase):
    SETTINGS = {"View": {"WhatsNew": "No", "Logo": "No", "CheckLinks": "No"},
                "Menu": {"Run": "Middle"}}

    def copy_data(self, hwnd, data):
        """WM_COPYDATA from the probe, the bytes as given (ANSI, with their zero)."""
        return bench.probe("copydata", hwnd, data.hex())[0]["result"]

    def links_tree_texts(self, options):
        self.show_page(options, 0)
        links = max(self.page_trees(options), key=lambda c: c["rect"][0])
        return [item["text"] for item in bench.tree_items(links["hwnd"])]

    def message_boxes(self):
        return bench.find_windows(own("#32770", visible=True))

    def test_a_name_with_the_unassigned_byte_becomes_a_group_that_ok_saves(self):
        program = self.start()
        hidden = bench.wait_for_window(own("TMainForm"), 10, "options window")
        self.assertEqual(self.copy_data(hidden.hwnd, b"&2A\x98B\0"), 1)
        for name in TREE_FILES:
            self.assertFalse(self.folder.exists(name), "%s before OK" % name)
        self.assertIsNone(self.folder.ini_value("View", "HotFolders"))

        options = self.open_options()
        self.assertEqual(self.links_tree_texts(options), ["AB"])
        self.folder.screenshot("group-sent-before-ok")
        click_in(options.hwnd, "OK")
        bench.wait_for_no_window(own("TMainForm", visible=True), 10, "options window hidden by OK")
        bench.wait_until(lambda: all(self.folder.exists(n) for n in TREE_FILES), 10,
                         "the three tree files written")
        self.folder.screenshot("after-ok")
        self.assertEqual(self.message_boxes(), [], "OK said something")
        roots = decode(self.folder.read_bytes("Data/links.dat"))
        self.assertEqual([(n["text"], n["data1"]) for n in roots], [("AB", "Group")])
        self.assertEqual(self.folder.read_bytes("Data/folders.dat"), b"\0\0\0\0")
        self.assertGreater(len(decode(self.folder.read_bytes("Data/comp.dat"))), 0)
        self.assertIsNotNone(self.folder.ini_value("View", "HotFolders"), "stavlo.ini not written")

        # The program ends as a session does; the next start reads the group back.
        bench.post(hidden.hwnd, WM_QUERYENDSESSION, 0, 0)
        program.wait(10)
        bench.wait_until(lambda: bench.process_count(EXE) == 0, 10, "no stavlo.exe left")
        saved = self.folder.read_bytes("Data/links.dat")
        program = self.folder.start()
        self.wait_ready(program, lambda: bench.click(*self.AT, button=2))
        self.close_menu()
        options = self.open_options()
        self.assertEqual(self.links_tree_texts(options), ["AB"])
        self.folder.screenshot("group-after-restart")
        written = self.folder.file("Data/links.dat").stat().st_mtime_ns
        click_in(options.hwnd, "OK")
        bench.wait_for_no_window(own("TMainForm", visible=True), 10, "options window hidden by OK")
        bench.wait_until(lambda: self.folder.file("Data/links.dat").stat().st_mtime_ns != written, 10,
                         "links.dat written again")
        self.assertEqual(self.message_boxes(), [], "OK said something")
        # A check box's state index is 1 once loaded; the rest is as it was.
        self.assertEqual(meaning(decode(self.folder.read_bytes("Data/links.dat"))),
                         meaning(decode(saved)))


if __name__ == "__main__":
    unittest.main()
