"""The options window as an editor, with the real program under Wine and real
input: its seven pages, links typed in or browsed to and created, separators
and groups added, and what OK makes of them in the files and the menu."""

import shutil
import time
import unittest

import bench
from test_launch import LaunchCase, own, split_command_line, SW_SHOWMAXIMIZED
from test_links import decode
from test_startup import visible_menus

PAGES = [
    # node, page title, a control only that page shows
    ("links", "Ярлыки Stavlo", "Свойства ярлыка"),
    ("new-link", "Создание нового ярлыка", "Обзор..."),
    ("documents", "Документы", "Очистить..."),
    ("folders", "Каталоги", " Меню каталогов "),
    ("components", "Компоненты меню", "Пример \"Горячих клавиш\""),
    ("settings", "Настройки", " Запуск Stavlo "),
    ("programs", "Программы", "По имени файла  "),
]


def center(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


class EditorCase(LaunchCase):
    SETTINGS = {"View": {"WhatsNew": "No", "Logo": "No", "CheckLinks": "No"},
                "Menu": {"Run": "Middle"}}

    def open_options(self):
        """A second start shows the running program's options window."""
        self.folder.start()
        options = bench.wait_for_window(own("TMainForm", visible=True), 20, "options window shown")
        bench.wait_until(lambda: bench.foreground() == options.hwnd, 5, "options window in front")
        return options

    def controls(self, options):
        return bench.text(options.hwnd)[1:]

    def control(self, options, cls, text=None, visible=True, nth=0):
        found = [c for c in self.controls(options)
                 if c["class"].lower() == cls.lower() and (text is None or c["text"] == text)
                 and (visible is None or c["visible"] == visible)]
        self.assertGreater(len(found), nth, "no %s %r in the options window" % (cls, text))
        return sorted(found, key=lambda c: (c["rect"][1], c["rect"][0]))[nth]

    def page_tree(self, options):
        trees = [c for c in self.controls(options) if c["class"] == "SysTreeView32" and c["visible"]]
        return min(trees, key=lambda c: c["rect"][0])

    def show_page(self, options, index):
        item = bench.tree_items(self.page_tree(options)["hwnd"])[index]
        bench.click(*center(item["rect"]))
        title = PAGES[index][1]
        bench.wait_until(lambda: any(c["visible"] and c["text"] == title and c["class"] == "Static"
                                     for c in self.controls(options)), 5, "page %r shown" % title)

    def click_control(self, options, cls, text, button=1):
        bench.click(*center(self.control(options, cls, text)["rect"]), button=button)

    def edit_below(self, options, label):
        """The edit field under a label of the new-link page."""
        caption = self.control(options, "Static", label)
        edits = [c for c in self.controls(options) if c["class"] == "Edit" and c["visible"]
                 and c["rect"][1] >= caption["rect"][3] - 2]
        return min(edits, key=lambda c: c["rect"][1])

    def type_into(self, options, label, text):
        bench.click(*center(self.edit_below(options, label)["rect"]))
        bench.type_text(text)

    def field(self, options, label):
        return bench.text(self.edit_below(options, label)["hwnd"])[0]["text"]

    def error_box(self, what):
        box = bench.wait_for_window(lambda w: w.exe.lower() == "stavlo.exe" and w.cls == "#32770"
                                    and w.visible, 10, what)
        return box, " ".join(t["text"] for t in bench.text(box.hwnd))

    def press_ok(self, options):
        self.click_control(options, "Button", "OK")
        bench.wait_for_no_window(own("TMainForm", visible=True), 10, "options window hidden by OK")


class Pages(EditorCase):
    def test_every_page_and_the_links_context_menu(self):
        self.lay_out(["link Редактор | %s | -x" % self.recorder("rec.exe"),
                      "group Игры", "  link Сапёр | %s" % self.recorder("mines.exe"), "separator"])
        self.start()
        options = self.open_options()
        for index, (name, title, only_here) in enumerate(PAGES):
            with self.subTest(page=name):
                self.show_page(options, index)
                shown = [c["text"] for c in self.controls(options) if c["visible"]]
                self.assertIn(only_here, shown)
                for other in PAGES:
                    if other[1] != title:
                        self.assertNotIn(other[2], shown, "%s shows on the %s page" % (other[2], name))
                time.sleep(0.3)  # hot tracking and tooltips settle
                self.folder.screenshot("page-%d-%s" % (index + 1, name))

        # The links page's context menu, opened with a right click on a link.
        self.show_page(options, 0)
        links = [c for c in self.controls(options) if c["class"] == "SysTreeView32" and c["visible"]]
        links_tree = max(links, key=lambda c: c["rect"][0])
        first = bench.tree_items(links_tree["hwnd"])[0]
        bench.click(*center(first["rect"]), button=3)
        bench.wait_until(visible_menus, 5, "context menu of the links tree")
        self.folder.screenshot("links-context-menu")
        bench.key("Escape")
        bench.wait_until(lambda: not visible_menus(), 5, "context menu closed")
        self.assertTrue(bench.tree_items(links_tree["hwnd"])[0]["selected"],
                        "a right click selects the node it is over")
        self.press_ok(options)


if __name__ == "__main__":
    unittest.main()
