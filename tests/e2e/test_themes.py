"""The colour themes on screen: the launch menu and the tray menu of the real
program under Wine, drawn by each of the ten draw modules, checked at chosen
pixels; the tray icon's picture follows the launcher's on/off switch."""

import subprocess
import time

import bench
from test_launch import LaunchCase
from test_startup import visible_menus

ITEM_HEIGHT, SEPARATOR_HEIGHT = 22, 12

# code: (SelFrame, BackStart, BackEnd, SelStart, SelEnd, diagonal selection)
THEMES = {
    "WB": (0x808080, 0xFFFFFF, 0x8080FF, 0xFFFFFF, 0x000080, True),
    "BL": (0x800000, 0xFFBF00, 0xB8FF71, 0xFFBF00, 0x00FF00, True),
    "NG": (0xFFFFFF, 0x000000, 0x8080FF, 0x330066, 0x8080FF, True),
    "WS": (0x800000, 0xFFFFA8, 0xFF0000, 0xFFFFA8, 0xFF0000, True),
    "WT": (0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x8080FF, True),
    "VL": (0x000000, 0x400080, 0xFFFFFF, 0xDDBBFF, 0x400080, False),
    "LM": (0xFF0000, 0xFFFF80, 0xFFFF00, 0x00B300, 0x008000, True),
    "LH": (0xFFFFFF, 0x007AF4, 0x0057AE, 0xC2C285, 0x56562C, True),
    "CH": (0xFFFFFF, 0x870E5C, 0x650A45, 0x870E5C, 0x4E0735, True),
    "BW": (0xFFFFFF, 0x000000, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0, True),
}


def rgb(v):
    return (v >> 16) & 255, (v >> 8) & 255, v & 255


class Pixels:
    """A screenshot read once: pixel lookups without a process each."""

    def __init__(self, png):
        raw = subprocess.run(["convert", str(png), "-depth", "8", "rgb:-"], capture_output=True,
                             check=True).stdout
        size = subprocess.run(["identify", "-format", "%w %h", str(png)], capture_output=True,
                              text=True, check=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.raw = raw
        self.png = png

    def __call__(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])


def near(a, b, by):
    return all(abs(x - y) <= by for x, y in zip(a, b))


class Themes(LaunchCase):
    def layout(self):
        target = self.recorder("rec_a.exe")
        self.lay_out(["link Первая | %s" % target, "link Вторая | %s" % target, "separator",
                      "link Третья | %s" % target])

    def settings(self, code, on="Yes"):
        return {"View": {"WhatsNew": "No", "Logo": "No"}, "Menu": {"Run": "Middle"},
                "Theme": {"On": on, "Theme": code}}

    def switch_theme(self, code):
        """The theme is read from the settings file at every rebuild; choosing
        " Отмена" rebuilds the menu."""
        self.folder.write_ini(self.settings(code))
        self.open_menu(*self.AT)
        self.keys(["Up", "Return"])
        bench.wait_until(lambda: not visible_menus(), 5, "menu closed by Отмена")

    def frame_corner(self, px, menu, colour):
        """Top-left corner of the selected first item's frame: a pixel of the frame's
        colour that starts both a top and a left edge, near the menu's corner."""
        for dy in range(10):
            for dx in range(10):
                x, y = menu.left + dx, menu.top + dy
                if all(px(x + i, y) == colour for i in range(12)) and \
                        all(px(x, y + i) == colour for i in range(ITEM_HEIGHT)):
                    return x, y
        self.fail("no frame of colour %06X at the menu's corner (%s)" % (colour[0] << 16 | colour[1] << 8 | colour[2], px.png))

    def check_launch_menu(self, code, png, menu):
        sel_frame, back_start, back_end, sel_start, sel_end, diagonal = [
            rgb(v) if isinstance(v, int) and not isinstance(v, bool) else v for v in THEMES[code]]
        px = Pixels(png)
        if self.item_at is None:
            # Where the first item stands in the menu window is Wine's and the same in
            # every theme: found once, in a theme whose frame colour no border has.
            x0, y0 = self.frame_corner(px, menu, sel_frame)
            x1 = x0
            while px(x1 + 1, y0) == sel_frame:
                x1 += 1
            self.item_at = (x0 - menu.left, y0 - menu.top, x1 - x0 + 1)
        dx, dy, width = self.item_at
        x0, y0 = menu.left + dx, menu.top + dy
        x1 = x0 + width - 1
        self.assertGreater(width, 60, "selected item frame")
        self.assertEqual(px(x0, y0), sel_frame, "frame's top-left corner")
        self.assertEqual(px(x1, y0), sel_frame, "frame's top-right corner")
        self.assertEqual(px(x0, y0 + ITEM_HEIGHT - 1), sel_frame, "frame's bottom edge")
        self.assertEqual(px(x1, y0 + 11), sel_frame, "frame's right edge")
        # Selection gradient, 2 pixels inside the frame: exact at its start corner.
        self.assertEqual(px(x0 + 2, y0 + 2), sel_start, "selection gradient start")
        self.assertTrue(near(px(x1 - 2, y0 + ITEM_HEIGHT - 3), sel_end, 12),
                        "selection gradient end: %r, not near %r" % (px(x1 - 2, y0 + 19), sel_end))
        bottom_left = px(x0 + 2, y0 + ITEM_HEIGHT - 3)
        if diagonal:
            self.assertNotEqual(bottom_left, sel_start, "diagonal selection changes down a column")
        else:
            self.assertEqual(bottom_left, sel_start, "horizontal selection: a column is one colour")
        # The second item, not selected: background gradient across the whole item.
        y = y0 + ITEM_HEIGHT + 1
        self.assertEqual(px(x0, y), back_start, "background gradient start")
        self.assertTrue(near(px(x1, y), back_end, 4),
                        "background gradient end: %r, not near %r" % (px(x1, y), back_end))
        # The separator: a line half-way down in the frame colour, stopping 20 pixels short.
        line = y0 + 2 * ITEM_HEIGHT + SEPARATOR_HEIGHT // 2
        self.assertEqual(px(x0 + 5, line), sel_frame, "separator line")
        self.assertEqual(px(x1 - 20, line), sel_frame, "separator line's last pixel")
        self.assertNotEqual(px(x1 - 10, line), sel_frame, "separator line stops short")
        self.assertNotEqual(px(x0 + 5, line - 2), sel_frame, "separator line is one pixel high")

    def test_each_theme_draws_both_menus(self):
        self.item_at = None
        self.assertEqual(next(iter(THEMES)), "WB", "the first theme tells where the item is")
        self.layout()
        self.start(self.settings("WB"))
        for code in THEMES:
            with self.subTest(theme=code):
                self.switch_theme(code)
                menu = self.open_menu(*self.AT)
                bench.key("Down")
                time.sleep(0.3)
                png = self.folder.screenshot("launch-menu-%s" % code)
                bench.key("Escape")
                bench.wait_until(lambda: not visible_menus(), 5, "menu closed")
                self.check_launch_menu(code, png, menu)

                tray = self.open_tray_menu()
                time.sleep(0.3)
                png = self.folder.screenshot("tray-menu-%s" % code)
                bench.key("Escape")
                bench.wait_until(lambda: not visible_menus(), 5, "tray menu closed")
                px = Pixels(png)
                back_start = rgb(THEMES[code][1])
                # Its items stand on the same background: the left column of the first item.
                lefts = [px(tray.left + dx, tray.top + 6) for dx in range(8)]
                self.assertIn(back_start, lefts, "tray menu background in theme %s" % code)

    def test_right_click_on_the_icon_opens_the_tray_menu(self):
        self.layout()
        self.start(self.settings("LM"))
        tray = self.open_tray_menu()
        png = self.folder.screenshot("tray-menu-real-click")
        px = Pixels(png)
        self.assertIn(rgb(THEMES["LM"][1]), [px(tray.left + dx, tray.top + 6) for dx in range(8)],
                      "the tray menu in the chosen theme")
        # A click elsewhere closes it, as a user would.
        bench.click(*self.AT)
        bench.wait_until(lambda: not visible_menus(), 5, "tray menu closed by a click beside it")

    def test_themes_off_leave_the_menu_to_the_system(self):
        self.layout()
        self.start(self.settings("BL", on="No"))
        menu = self.open_menu(*self.AT)
        bench.key("Down")
        time.sleep(0.3)
        png = self.folder.screenshot("launch-menu-off")
        self.close_menu()
        px = Pixels(png)
        colours = {px(x, y) for x in range(menu.left + 2, menu.left + menu.width - 2, 3)
                   for y in range(menu.top + 2, menu.top + menu.height - 2, 3)}
        for v in THEMES["BL"][1:5]:
            self.assertNotIn(rgb(v), colours, "a colour of the theme in a menu without themes")

    def test_switching_off_changes_the_tray_icon(self):
        self.layout()
        self.start(self.settings("WB"))
        w, h = bench.session().desktop_size
        area = (w - 24, h - 20, 20, 18)

        def icon():
            png = self.folder.screenshot("tray-icon")
            px = Pixels(png)
            return [px(x, y) for x in range(area[0], area[0] + area[2])
                    for y in range(area[1], area[1] + area[3])]

        bench.move(*self.AT)  # no tooltip over the icon
        on = icon()
        for step, wanted_on in [("off", False), ("on", True)]:
            with self.subTest(step):
                self.open_tray_menu()
                self.keys(["Down", "Down", "Return"])
                bench.wait_until(lambda: not visible_menus(), 5, "tray menu closed")
                bench.move(*self.AT)
                time.sleep(1)
                now = icon()
                self.folder.screenshot("tray-after-" + step)
                if wanted_on:
                    self.assertEqual(now, on, "the running picture again")
                else:
                    self.assertNotEqual(now, on, "the stopped picture")


if __name__ == "__main__":
    import unittest
    unittest.main()
