"""No launch menu over a full-screen program: a borderless window over the whole
screen gets every gesture's click and no menu opens over it; over a maximised
window with a caption the menu opens as ever; with the box unticked in
stavlo.ini it opens over the full-screen window too."""

import json
import shutil
import time
import unittest

import bench
from test_editor import EditorCase, center
from test_launch import LEFT_OVER, LaunchCase, own

BOX = " Не вызывать меню поверх полноэкранных программ"
SETTINGS_PAGE = 5
FULL_SCREEN = "fullscreen.exe"
FULL_SCREEN_CLASS = "StavloTestFullScreen"
WM_SYSCOMMAND, SC_MAXIMIZE = 0x0112, 0xF030
GESTURES = 10


def full_screen_source():
    return bench.wine_build_dir() / "tests" / FULL_SCREEN


class FullScreen(LaunchCase):
    SETTINGS = {"View": {"WhatsNew": "No", "Logo": "No"}, "Menu": {"Run": "Middle"}}

    def setUp(self):
        super().setUp()
        if not full_screen_source().exists():
            raise bench.BenchError("no %s: build it (ninja -C %s fullscreen)"
                                   % (full_screen_source(), bench.wine_build_dir()))
        self.addCleanup(bench.end_programs, LEFT_OVER + (FULL_SCREEN,))

    def full_screen_window(self):
        """Starts the counting window over the whole screen; returns its window."""
        shutil.copy2(full_screen_source(), self.files / FULL_SCREEN)
        self.counts_file = self.files / "clicks.json"
        self.start_windows_program(self.win(FULL_SCREEN), self.win("clicks.json"))
        window = bench.wait_for_window(
            lambda w: w.cls == FULL_SCREEN_CLASS and w.visible, 20, "the full-screen window")
        w, h = bench.session().desktop_size
        self.assertEqual((window.left, window.top, window.width, window.height), (0, 0, w, h), window)
        bench.wait_until(self.counts_file.exists, 10, "the window's first count")
        return window

    def middle_downs(self):
        try:
            return json.loads(self.counts_file.read_text())["middle_down"]
        except (OSError, ValueError, KeyError):
            return None  # being written

    def gestures_opening_nothing(self, name):
        for i in range(GESTURES):
            bench.click(*self.AT, button=2)
            self.assert_no_menu("gesture %d over %s" % (i + 1, name), seconds=0.8)
        bench.wait_until(lambda: self.middle_downs() == GESTURES, 5,
                         "the window got all %d clicks" % GESTURES)

    def test_gestures_over_a_full_screen_window_open_nothing_and_every_click_reaches_it(self):
        self.start()
        window = self.full_screen_window()
        self.gestures_opening_nothing("the full-screen window")
        self.folder.screenshot("full-screen-after-gestures")
        # Still working: with the window gone the same gesture opens the menu.
        self.end_window(window)
        self.open_menu(*self.AT)
        self.close_menu()

    def test_gestures_over_maximised_notepad_open_the_menu(self):
        self.start()
        pad = self.notepad("maximised.txt")
        bench.post(pad.hwnd, WM_SYSCOMMAND, SC_MAXIMIZE)
        w, h = bench.session().desktop_size
        bench.wait_until(lambda: any(x.hwnd == pad.hwnd and x.width >= w for x in bench.windows()),
                         10, "notepad maximised")
        for i in range(GESTURES):
            with self.subTest(gesture=i + 1):
                self.open_menu(*self.AT)
                if i == 0:
                    self.folder.screenshot("menu-over-maximised-notepad")
                self.close_menu()

    def test_with_the_box_unticked_the_menu_opens_over_the_full_screen_window(self):
        settings = {"View": {"WhatsNew": "No", "Logo": "No"},
                    "Menu": {"Run": "Middle", "NotOverFullScreen": "No"}}
        self.start(settings)
        self.full_screen_window()
        for i in range(3):
            with self.subTest(gesture=i + 1):
                self.open_menu(*self.AT)
                if i == 0:
                    self.folder.screenshot("menu-over-full-screen-unticked")
                self.close_menu()
        # The menu took the clicks: none reached the window.
        time.sleep(0.5)
        self.assertEqual(self.middle_downs(), 0)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class SettingsBox(EditorCase):
    def test_the_box_sits_in_its_group_ticked_and_ok_keeps_it_unticked(self):
        self.start()
        options = self.open_options()
        self.show_page(options, SETTINGS_PAGE)
        tabs = self.control(options, "SysTabControl32")
        # The first tab takes the focus; the arrow keys go on to the third.
        bench.click(tabs["rect"][0] + 20, tabs["rect"][1] + 10)
        bench.key("Right")
        bench.key("Right")
        box = bench.wait_until(
            lambda: [c for c in self.controls(options) if c["text"] == BOX and c["visible"]], 5,
            "the full-screen box shown")[0]
        self.folder.screenshot("settings-page-full-screen-box")
        group = self.control(options, "Button", " Дополнительно ")
        g, b = group["rect"], box["rect"]
        self.assertTrue(g[0] <= b[0] and g[1] <= b[1] and b[2] <= g[2] and b[3] <= g[3], (group, box))
        others = [c for c in self.controls(options) if c["visible"] and c["hwnd"] not in (box["hwnd"], group["hwnd"])
                  and c["class"] == "Button" and c["text"] != "OK" and overlap(c["rect"], g)]
        self.assertEqual(len(others), 2, others)  # the Explorer and the minimising boxes
        for c in others:
            self.assertFalse(overlap(c["rect"], b), (c, box))
        bench.click(*center(b))
        self.click_control(options, "Button", "OK")
        bench.wait_for_no_window(own("TMainForm", visible=True), 10, "options window hidden by OK")
        bench.wait_until(lambda: self.folder.ini_value("Menu", "NotOverFullScreen") == "No", 5,
                         "the box kept unticked in stavlo.ini")


if __name__ == "__main__":
    unittest.main()
