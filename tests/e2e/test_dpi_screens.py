"""The program at the screen's DPI: the options window and the menu in two
themes, their size at 96 DPI scaled by it, made at that size rather than
stretched. Screenshots named after the DPI are left for people to look at and
to put beside each other. At 96 DPI in the usual prefix; at 150 % with
STAVLO_WINE_DPI=144 python3 run.py test_high_dpi.py."""

import os
import unittest

import bench
from test_launch import LaunchCase, own
from test_startup import visible_menus

DPI = int(os.environ.get("STAVLO_WINE_DPI") or 96)


def scaled(v):
    """v pixels at 96 DPI on this screen, rounded as the program rounds."""
    return (v * DPI + 48) // 96


ITEM_HEIGHT = scaled(22)


class ScreensAtTheDpi(LaunchCase):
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

    def menu_in_two_themes_and_the_options_window(self):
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
                # Four items, two separators and " Отмена".
                self.assertGreaterEqual(menu.height, 5 * ITEM_HEIGHT + 2 * scaled(12), menu)
                self.assertLess(menu.height, 5 * ITEM_HEIGHT + 2 * scaled(12) + 16, menu)
                self.keys(["Escape", "Escape"])
                bench.wait_until(lambda: not visible_menus(), 5, "menus closed")
                # The search a letter opens, its rows painted by the theme, at the DPI's size.
                self.open_menu(*self.AT)
                self.keys(["b"])
                search = bench.wait_until(
                    lambda: bench.find_windows(bench.by_class("StavloSearch", visible=True)), 5,
                    "search window after a letter")[0]
                self.keys(["l"])
                self.folder.screenshot("search-%d-dpi-%s" % (DPI, code))
                self.assertLessEqual(abs(search.width - scaled(400)), 4, search)
                # The line and one row ("Блокнот и длинное имя программы").
                self.assertGreaterEqual(search.height, ITEM_HEIGHT + scaled(22), search)
                self.keys(["Escape"])
                bench.wait_until(lambda: not bench.find_windows(bench.by_class("StavloSearch", visible=True)),
                                 5, "search closed")

        # The options window from the tray menu's first item.
        self.open_tray_menu()
        self.folder.screenshot("tray-menu-%d-dpi" % DPI)
        self.keys(["Down", "Return"])
        options = bench.wait_for_window(own("TMainForm", visible=True), 10, "options window shown")
        bench.wait_until(lambda: bench.foreground() == options.hwnd, 5, "options window in front")
        self.folder.screenshot("options-window-%d-dpi" % DPI)
        # 525 x 425 at 96 DPI, frame included: the client area scales, the
        # frame is the system's at that DPI.
        self.assertLessEqual(abs(options.width - scaled(525)), 12, options)
        self.assertLessEqual(abs(options.height - scaled(425)), 12, options)


# Named after the DPI, so the runs at each keep their screenshots side by side.
setattr(ScreensAtTheDpi, "test_menu_in_two_themes_and_the_options_window_at_%d_dpi" % DPI,
        ScreensAtTheDpi.menu_in_two_themes_and_the_options_window)


if __name__ == "__main__":
    unittest.main()
