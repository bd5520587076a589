"""The components' hot keys and the exclusion lists edited in the options
window, with the real program under Wine and real input: a combination typed
into the hot key dialog runs its component from any program in front, and a
program added through the real open-file dialog keeps the gesture away from
its window before the list is applied."""

import time
import unittest

import bench
from test_components import RUN_TITLE
from test_editor import EditorCase, center
from test_launch import own
from test_startup import visible_menus

HKEY_TITLE = " Задать горячие клавиши"


def run_dialog(w):
    return w.exe.lower() == "stavlo.exe" and w.cls == "#32770" and w.visible and w.title == RUN_TITLE


class HotKeys(EditorCase):
    def component_item(self, options, name):
        trees = [c for c in self.controls(options) if c["class"] == "SysTreeView32" and c["visible"]]
        tree = max(trees, key=lambda c: c["rect"][0])  # the page's, right of the page tree
        for item in bench.tree_items(tree["hwnd"]):
            if item["text"].startswith(name):
                return item
        self.fail("no component %r in %r" % (name, [i["text"] for i in bench.tree_items(tree["hwnd"])]))

    def bind(self, options, name, typed, shot=None):
        bench.click(*center(self.component_item(options, name)["rect"]))
        self.click_control(options, "Button", "Задать")
        dialog = bench.wait_for_window(lambda w: w.exe.lower() == "stavlo.exe" and w.visible
                                       and w.title == HKEY_TITLE, 10, "the hot key dialog")
        texts = [t["text"] for t in bench.text(dialog.hwnd)]
        self.assertIn("Комбинация клавиш для", texts)
        self.assertIn(name, texts)
        bench.type_text(typed)
        if shot:
            self.folder.screenshot(shot)
        bench.key("Return")
        return dialog

    def test_a_typed_combination_runs_its_component_from_another_program(self):
        self.start()
        options = self.open_options()
        self.show_page(options, 4)
        dialog = self.bind(options, "Выполнить", "alt+ctrl+r", shot="hot-key-dialog")
        bench.wait_for_no_window(lambda w: w.hwnd == dialog.hwnd and w.visible, 10, "dialog closed")
        bench.wait_until(lambda: self.component_item(options, "Выполнить")["text"] == "Выполнить (CTRL+ALT+R)",
                         5, "the node shows its keys")
        self.folder.screenshot("components-page-with-hot-key")

        # The same keys for a second component: the program holds them already.
        self.bind(options, "Корзина", "ctrl+alt+r")
        box, said = self.error_box("the already-registered box")
        self.assertIn('Комбинация "', said)
        self.assertIn("уже зарегестрирована в системе", said)
        self.folder.screenshot("already-registered")
        bench.click_button(box.hwnd, "OK")
        bench.wait_for_no_window(lambda w: w.hwnd == box.hwnd and w.visible, 10, "box closed")
        second = bench.wait_for_window(lambda w: w.visible and w.title == HKEY_TITLE, 5, "dialog still open")
        self.click_control(second, "Button", "Отмена")
        bench.wait_for_no_window(lambda w: w.title == HKEY_TITLE and w.visible, 10, "dialog cancelled")
        self.press_ok(options)
        comp = self.folder.read_bytes("Data/comp.dat")
        self.assertIn("Выполнить (CTRL+ALT+R)".encode("cp1251"), comp)

        pad = self.notepad("working.txt")
        self.front(pad)
        bench.key("r", hold=("ctrl", "alt"))
        found = bench.wait_for_window(run_dialog, 15, "the Run dialog from the hot key")
        self.folder.screenshot("run-dialog-from-hot-key")
        bench.close(found.hwnd)
        bench.wait_for_no_window(lambda w: w.hwnd == found.hwnd, 10, "the Run dialog closed")

        # Registration again after a restart is the host tests' (HotKeys.*).

    def test_a_program_added_through_the_open_file_dialog_keeps_the_gesture_away(self):
        self.start()
        pad = self.notepad("working.txt")
        x, y = self.front(pad)
        self.open_menu(x, y)
        bench.key("Escape")
        bench.wait_until(lambda: not visible_menus(), 5, "menu closed")

        options = self.open_options()
        self.show_page(options, 6)
        self.folder.screenshot("programs-page-files")
        self.click_control(options, "Button", "Добавить")
        dialog = bench.wait_for_window(lambda w: w.exe.lower() == "stavlo.exe" and w.visible
                                       and w.title == "Добавить программу", 15, "the open-file dialog")
        bench.type_text("C:\\windows\\notepad.exe")
        bench.key("Return")
        bench.wait_for_no_window(lambda w: w.hwnd == dialog.hwnd and w.visible, 10, "dialog closed")
        self.folder.screenshot("programs-page-added")
        # The list's rows are not windows the probe can read; the file written by
        # Apply and the gesture below say what the list holds.

        # Explorer is refused.
        self.click_control(options, "Button", "Добавить")
        dialog = bench.wait_for_window(lambda w: w.exe.lower() == "stavlo.exe" and w.visible
                                       and w.title == "Добавить программу", 15, "the open-file dialog again")
        bench.type_text("C:\\windows\\explorer.exe")
        bench.key("Return")
        box, said = self.error_box("the Explorer error")
        self.assertIn("Ошибка! Нельзя добавлять Проводник в этот список.", said)
        bench.click_button(box.hwnd, "OK")
        bench.wait_for_no_window(lambda w: w.hwnd == box.hwnd and w.visible, 10, "box closed")

        # Not applied yet: hidden with OK, the gesture over notepad opens nothing.
        self.press_ok(options)
        self.assertFalse(self.folder.exists("exprog.list"))
        self.front(pad)
        bench.click(x, y, button=2)
        self.assert_no_menu("a gesture over an excluded program")

        options = self.open_options()
        self.show_page(options, 6)
        self.click_control(options, "Button", "Применить")
        bench.wait_until(lambda: self.folder.exists("exprog.list"), 5, "exprog.list written")
        self.assertEqual(self.folder.read_bytes("exprog.list"), b"C:\\windows\\notepad.exe\r\n")
        tabs = self.control(options, "SysTabControl32", visible=True)
        left, top, right, bottom = tabs["rect"]
        bench.click(left + 150, top + 10)
        self.folder.screenshot("programs-page-titles")
        self.press_ok(options)


if __name__ == "__main__":
    unittest.main()
