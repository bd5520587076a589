"""Files the user keeps, with the real program under Wine: a links file whose
root count was damaged is read whole, the user is told, and OK moves the
original aside before it writes the file again; a caption far too long for
the screen is shortened in the menu."""

import struct
import unittest

import bench
from test_launch import LaunchCase, own
from test_links import decode
from test_startup import visible_menus
from test_store import encode, node

LONG = "Очень длинное имя ярлыка" + ", и ещё длиннее" * 6


def click_in(window_hwnd, caption):
    """A real click on the button of a window that reads caption."""
    for c in bench.text(window_hwnd):
        if c["class"].lower() == "button" and c["text"].replace("&", "") == caption:
            left, top, right, bottom = c["rect"]
            bench.click((left + right) // 2, (top + bottom) // 2)
            return
    raise AssertionError("no button %r in window %#x" % (caption, window_hwnd))


class DamagedLinksFile(LaunchCase):
    SETTINGS = {"View": {"WhatsNew": "No", "Logo": "No", "CheckLinks": "No"},
                "Menu": {"Run": "Middle"}}

    def test_a_damaged_root_count_is_reported_and_the_original_kept_beside_on_ok(self):
        self.lay_out([
            "link Альфа | %s | --alpha" % self.recorder("rec_a.exe"),
            "link %s | %s" % (LONG, self.recorder("rec_b.exe")),
            "link Гамма | %s" % self.recorder("rec_c.exe"),
        ])
        whole = self.folder.read_bytes("Data/links.dat")
        self.assertEqual(struct.unpack_from("<i", whole)[0], 3)
        damaged = struct.pack("<i", 1) + whole[4:]  # one root announced, three follow
        self.folder.write_bytes("Data/links.dat", damaged)
        folders = encode([node("Документы", "FolderLink", "C:\\users")])
        self.folder.write_bytes("Data/folders.dat", folders)
        before = {p.name: p.read_bytes() for p in self.folder.file("Data").iterdir()}

        self.folder.write_ini(self.SETTINGS)
        program = self.folder.start()
        box = bench.wait_for_window(lambda w: w.exe.lower() == "stavlo.exe" and w.cls == "#32770"
                                    and w.visible, 30, "the message about the damaged file")
        texts = " ".join(t["text"] for t in bench.text(box.hwnd))
        self.folder.screenshot("damaged-message")
        self.assertIn('"Data\\links.dat"', texts)
        self.assertIn("Прочитано записей: 3", texts)
        aside = "links.dat.damaged-"
        self.assertIn('"Data\\' + aside, texts)
        self.assertEqual(self.folder.read_bytes("Data/links.dat"), damaged, "written before OK")
        click_in(box.hwnd, "OK")
        bench.wait_for_no_window(lambda w: w.hwnd == box.hwnd and w.visible, 10, "message closed")

        # All three links are there, the long one shortened to half the screen.
        menu = self.wait_ready(program, lambda: bench.click(*self.AT, button=2))
        self.folder.screenshot("menu-with-a-long-caption")
        w, _ = bench.session().desktop_size
        self.assertLessEqual(menu.width, w // 2 + 32, "the long caption widened the menu")
        before_launch = len(self.records())
        self.keys(["Down", "Down", "Return"])
        bench.wait_until(lambda: self.records()[before_launch:], 10, "the long link started")

        self.assertEqual(self.folder.start().wait(15), 0)
        options = bench.wait_for_window(own("TMainForm", visible=True), 15, "options window shown")
        click_in(options.hwnd, "OK")
        bench.wait_for_no_window(own("TMainForm", visible=True), 10, "options window hidden by OK")
        bench.wait_until(lambda: self.folder.exists("Data/comp.dat"), 10, "comp.dat written")

        after = {p.name: p.read_bytes() for p in self.folder.file("Data").iterdir()}
        kept = [n for n in after if n.startswith(aside)]
        self.assertEqual(len(kept), 1, sorted(after))
        self.assertEqual(after[kept[0]], damaged, "the original beside, byte for byte")
        # What was read, written whole (the links' icons are made again at start-up).
        texts = lambda data: [(n["text"], n["data2"]) for n in decode(data)]
        self.assertEqual(texts(after["links.dat"]), texts(whole))
        for name, data in before.items():
            if name != "links.dat":
                self.assertEqual(after.get(name), data, "%s changed" % name)
        self.assertEqual(sorted(set(after) - set(before)), sorted([kept[0], "comp.dat"]))
        self.assertEqual(bench.find_windows(lambda w: w.exe.lower() == "stavlo.exe"
                                            and w.cls == "#32770" and w.visible), [],
                         "told more than once")


if __name__ == "__main__":
    unittest.main()
