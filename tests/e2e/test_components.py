"""The launch menu's system groups with the real program under Wine: the
" Windows" and " Компьютер" groups as the components tree sets them, and the
windows that choosing " Выполнить" and " Панель управления" opens. No entry of
" Компьютер" is ever chosen here."""

import time
import unittest

import bench
from test_launch import LEFT_OVER, LaunchCase
from test_startup import visible_menus
from test_store import encode, node

RUN_TITLE = " Запуск программы"
RUN_TEXT = "Введите имя программы, папки, документа или ресурса Интернета, и Windows откроет их."
# The menu ends " Windows", " Компьютер", the closing separator, " Отмена": from the
# bottom, whatever stands above them.
TO_COMPUTER = ["Up", "Up"]
TO_WINDOWS = ["Up", "Up", "Up"]

WINDOWS = [("Панель управления", 9), ("Установка и удаление программ", 12), ("Система", 10),
           ("Принтеры", 11), ("Сетевые подключения", 13), ("Выполнить", 16),
           ("Свернуть все окна", 17), ("Поиск файлов", 22), ("Корзина", 14)]
COMPUTER = [("Выключить", 2), ("Перезагрузить", 3), ("Завершить сеанс", 4)]


def component(name, image, checked=True, hot_key=""):
    # A hot key shows in the node's text and sits in its Data1.
    text = "%s (%s)" % (name, hot_key) if hot_key else name
    return node(text, hot_key, image=image, checked=checked)


def tree(windows, computer, windows_ticked=True, computer_ticked=True):
    """windows, computer: (name, ticked[, hot key]) in tree order."""
    images = dict(WINDOWS + COMPUTER)
    return encode([
        node("Windows", "win", image=8, checked=windows_ticked,
             children=[component(n, images[n], *rest) for n, *rest in windows]),
        node("Компьютер", "comp", image=0, checked=computer_ticked,
             children=[component(n, images[n], *rest) for n, *rest in computer]),
    ])


EVERYTHING = tree([(n, True) for n, _ in WINDOWS], [(n, True) for n, _ in COMPUTER])
# Windows: Выполнить, Панель управления; Computer: Перезагрузить, Выключить.
CHOSEN = tree([("Корзина", False), ("Выполнить", True), ("Свернуть все окна", False),
               ("Панель управления", True, "CTRL+ALT+P"), ("Система", False),
               ("Установка и удаление программ", False), ("Принтеры", False),
               ("Сетевые подключения", False), ("Поиск файлов", False)],
              [("Перезагрузить", True), ("Завершить сеанс", False), ("Выключить", True)])
NO_WINDOWS = tree([(n, True) for n, _ in WINDOWS], [(n, True) for n, _ in COMPUTER],
                  windows_ticked=False)


class SystemGroups(LaunchCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(bench.end_programs, LEFT_OVER + ("control.exe",))

    def start_with(self, components, name=None):
        if name:
            self.folder = bench.ProgramFolder("%s.%s" % (self.case_name, name))
        self.folder.write_bytes("Data/comp.dat", components)
        return self.start()

    def close_all_menus(self):
        for _ in range(4):
            if not visible_menus():
                return
            bench.key("Escape")
            time.sleep(0.2)
        bench.wait_until(lambda: not visible_menus(), 5, "menus closed")

    def submenu(self, top, keys, shot):
        """Opens the submenu of the item the keys reach; (height of the top menu,
        height of the submenu)."""
        self.keys(keys + ["Right"])
        menus = bench.wait_until(lambda: [m for m in visible_menus() if m.hwnd != top.hwnd], 5,
                                 "submenu after %s" % keys)
        self.assertEqual(len(menus), 1, menus)
        self.folder.screenshot(shot)
        return menus[0]

    def measure(self, components, name):
        """The heights of the top menu and of the two groups' submenus."""
        self.start_with(components, name)
        top = self.open_menu(*self.AT)
        self.folder.screenshot("menu")
        windows = self.submenu(top, TO_WINDOWS, "windows")
        self.keys(["Escape"])
        computer = self.submenu(top, ["Down"], "computer")
        self.close_all_menus()
        bench.end_programs(LEFT_OVER)
        return top.height, windows.height, computer.height

    def test_groups_hold_the_ticked_components_of_the_tree(self):
        # The same item height everywhere in a menu: sizes tell how many items a
        # submenu holds.
        full = self.measure(EVERYTHING, "everything")
        chosen = self.measure(CHOSEN, "chosen")
        item = full[2] - chosen[2]  # Computer: three items against two
        self.assertGreater(item, 0, (full, chosen))
        self.assertEqual(full[1] - chosen[1], 7 * item, "Windows: nine items against two")
        self.assertEqual(full[0], chosen[0], "the same top-level items")

        # Windows unticked: one top-level item fewer, and the item above
        # " Компьютер" is no longer a group of components.
        self.start_with(NO_WINDOWS, "no-windows")
        top = self.open_menu(*self.AT)
        self.folder.screenshot("menu")
        self.assertEqual(full[0] - top.height, item, "one top-level item fewer")
        computer = self.submenu(top, TO_COMPUTER, "computer")
        self.assertEqual(computer.height, full[2])
        self.close_all_menus()

    def test_run_entry_shows_the_run_dialog(self):
        self.start_with(CHOSEN)
        self.open_menu(*self.AT)
        self.keys(TO_WINDOWS + ["Right"])
        self.folder.screenshot("menu-run")
        self.keys(["Return"])
        dialog = bench.wait_for_window(
            lambda w: w.exe.lower() == "stavlo.exe" and w.cls == "#32770" and w.visible
            and w.title == RUN_TITLE, timeout=15, what="the Run dialog")
        texts = [t["text"] for t in bench.text(dialog.hwnd)]
        self.assertIn(RUN_TEXT, texts)
        self.folder.screenshot("run-dialog")
        bench.close(dialog.hwnd)
        bench.wait_for_no_window(lambda w: w.hwnd == dialog.hwnd, 10, "the Run dialog closed")
        # Made again once the dialog closed: the menu opens and still holds the group.
        top = self.open_menu(*self.AT)
        self.submenu(top, TO_WINDOWS, "menu-after-run")
        self.close_all_menus()

    def test_control_panel_entry_opens_the_control_panel(self):
        self.start_with(CHOSEN)
        self.open_menu(*self.AT)
        self.keys(TO_WINDOWS + ["Right", "Down"])
        self.folder.screenshot("menu-control-panel")
        self.keys(["Return"])
        panel = bench.wait_for_window(lambda w: w.exe.lower() == "control.exe" and w.visible
                                      and w.title, timeout=20, what="the Control Panel")
        self.folder.screenshot("control-panel")
        bench.close(panel.hwnd)
        bench.wait_for_no_window(lambda w: w.hwnd == panel.hwnd, 10, "the Control Panel closed")
        self.open_menu(*self.AT)
        self.close_all_menus()


if __name__ == "__main__":
    unittest.main()
