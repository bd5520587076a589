"""The program on a screen of 150 % (144 DPI): the options window and the menu in
two themes, one and a half times their size at 96 DPI, made at that size rather
than stretched. Screenshots are left for people to look at. Runs in a prefix set
to 144 DPI: STAVLO_WINE_DPI=144 python3 run.py test_high_dpi.py; skipped otherwise."""

import os
import unittest

import bench
from test_launch import LaunchCase, own
from test_startup import visible_menus

DPI = 144
ITEM_HEIGHT = 33  # 22 at 96 DPI


@unittest.skipUnless(os.environ.get("STAVLO_WINE_DPI") == str(DPI),
                     "run with STAVLO_WINE_DPI=%d for a screen at 150 %%" % DPI)
class HighDpiScreens(LaunchCase):
    def layout(self):
        (self.files / "Заметки.ini").write_bytes("[Заметки]\r\n".encode("cp1251"))
        target = self.recorder("rec_a.exe")
        self.lay_out([
            "link Блокнот и длинное имя программы | %s" % target,
            "group Набор",
            "  link Бета | %s" % target,
            "separator",
            "link Заметки | %s" % self.win("Заметки.ini"),
        ])

    def settings(self, code):
        return {"View": {"WhatsNew": "No", "Logo": "No"}, "Menu": {"Run": "Middle"},
                "Theme": {"On": "Yes", "Theme": code}}

    def test_menu_in_two_themes_and_the_options_window(self):
        self.layout()
        self.start(self.settings("WB"))
        for code in ("WB", "NG"):
            with self.subTest(theme=code):
                if code != "WB":
                    # The theme is read again when the menu is rebuilt: " Отмена" does that.
                    self.folder.write_ini(self.settings(code))
                    self.open_menu(*self.AT)
                    self.keys(["Up", "Return"])
                    bench.wait_until(lambda: not visible_menus(), 5, "menu closed by Отмена")
                menu = self.open_menu(*self.AT)
                self.keys(["Down", "Down", "Right"])
                self.folder.screenshot("menu-%d-dpi-%s" % (DPI, code))
                # Four items, a separator and " Отмена": the items alone are 5 x 33 high.
                self.assertGreaterEqual(menu.height, 5 * ITEM_HEIGHT, menu)
                self.assertLess(menu.height, 5 * ITEM_HEIGHT + 2 * 18 + 16, menu)
                self.keys(["Escape", "Escape"])
                bench.wait_until(lambda: not visible_menus(), 5, "menus closed")

        # The options window from the tray menu's first item.
        self.open_tray_menu()
        self.folder.screenshot("tray-menu-%d-dpi" % DPI)
        self.keys(["Down", "Return"])
        options = bench.wait_for_window(own("TMainForm", visible=True), 10, "options window shown")
        bench.wait_until(lambda: bench.foreground() == options.hwnd, 5, "options window in front")
        self.folder.screenshot("options-window-%d-dpi" % DPI)
        # 525 x 425 at 96 DPI, frame included: the client area scales by 1.5.
        self.assertGreater(options.width, 1.4 * 525, options)
        self.assertGreater(options.height, 1.4 * 425, options)


if __name__ == "__main__":
    unittest.main()
