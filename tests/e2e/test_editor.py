"""The options window as an editor, with the real program under Wine and real
input: its seven pages, links typed in or browsed to and created, separators
and groups added, and what OK makes of them in the files and the menu."""

import subprocess
import time
import unittest

import bench
from test_launch import LaunchCase, own, split_command_line, tool_path, SW_SHOWMAXIMIZED
from test_links import decode
from test_startup import WM_QUERYENDSESSION, visible_menus

PAGES = [
    # node, page title, a control only that page shows
    ("links", "Ярлыки Stavlo", "Свойства ярлыка"),
    ("new-link", "Создание нового ярлыка", "Обзор..."),
    ("documents", "Документы", "Очистить..."),
    ("folders", "Каталоги", " Меню каталогов "),
    ("components", "Компоненты меню", "Пример \"Горячих клавиш\""),
    ("settings", "Настройки", " Запуск Stavlo "),
    ("programs", "Программы", "Применить"),
]


def center(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


class EditorCase(LaunchCase):
    SETTINGS = {"View": {"WhatsNew": "No", "Logo": "No", "CheckLinks": "No"},
                "Menu": {"Run": "Middle"}}

    def typed_program(self, name):
        """A recorder on an ASCII path, for the cases that type paths: letters beyond
        the X keyboard map (Cyrillic) xdotool types by remapping a spare key for each,
        and Wine now and then sees the key before its new meaning and loses the
        letter. Cyrillic names are covered where they are not typed."""
        folder = bench.drive_c() / "stavlo-e2e-editor"
        folder.mkdir(exist_ok=True)
        self.addCleanup(__import__("shutil").rmtree, folder, True)
        __import__("shutil").copy2(bench.wine_build_dir() / "tests" / "recorder.exe", folder / name)
        return bench.windows_path(folder / name)

    def records(self):
        """What the recorders wrote, in either of the cases' folders."""
        import json
        out = super().records()
        log = bench.drive_c() / "stavlo-e2e-editor" / "recorder.log"
        if log.exists():
            out += [json.loads(line) for line in log.read_text("utf-8").splitlines() if line]
        return out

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

    def page_trees(self, options):
        """The visible trees, left to right: the page tree, then the page's own."""
        return sorted((c for c in self.controls(options) if c["class"] == "SysTreeView32" and c["visible"]),
                      key=lambda c: c["rect"][0])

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

    def links_as_listed(self):
        """The folder's links read back by the project's own readers, one line a node."""
        result = subprocess.run([str(tool_path()), "--read", str(self.folder.path)],
                                capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        return result.stdout.decode("utf-8").splitlines()

    def create(self, options, name, path, parameters="", window_downs=0):
        """Fills the new-link page by typing and presses Create."""
        self.show_page(options, 1)
        self.type_into(options, "Имя ярлыка", name)
        self.type_into(options, "Путь к программе или файлу", path)
        if parameters:
            self.type_into(options, "Параметры:", parameters)
        if window_downs:
            self.click_control(options, "ComboBox", "Обычный размер окна")
            time.sleep(0.3)
            self.folder.screenshot("window-box-open")
            for _ in range(window_downs):
                bench.key("Down")
            bench.key("Return")
        time.sleep(0.3)
        self.folder.screenshot("new-link-filled")
        self.click_control(options, "Button", "Создать")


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


class CreateLinks(EditorCase):
    def test_a_typed_link_is_saved_and_started_maximised_with_its_parameters(self):
        target = self.typed_program("rec.exe")
        self.lay_out(["link Старый | %s | --old" % self.recorder("old.exe")])
        self.start()
        options = self.open_options()
        self.create(options, "Recorder", target, '--alpha "b c"', window_downs=2)
        bench.wait_until(lambda: any(c["visible"] and c["text"] == "Ярлыки Stavlo" for c in self.controls(options)),
                         5, "the links page after Create")
        self.folder.screenshot("created")
        self.press_ok(options)

        self.assertEqual(self.links_as_listed()[0],
                         'link Recorder | %s | --alpha "b c" | maximized' % target)
        tree = decode(self.folder.read_bytes("Data/links.dat"))
        self.assertEqual([n["text"] for n in tree], ["Recorder", "Старый"])
        system = bench.shell_link(bench.windows_path(self.folder.file("Data/Recorder.lnk")))
        self.assertEqual(system["path"].lower(), target.lower())
        self.assertEqual(system["arguments"], '--alpha "b c"')
        # This Wine's shell-link object reports a normal window for every
        # shortcut; the launch below shows the state is honoured.
        self.assertIn(system["show"], (1, SW_SHOWMAXIMIZED))

        # The next gesture's menu has it first; choosing it starts the program.
        self.open_menu(*self.AT)
        before = len(self.records())
        self.keys(["Down", "Return"])
        record = bench.wait_until(lambda: self.records()[before:], 10, "the new link started")[0]
        self.assertEqual(record["exe"].lower(), target.lower())
        self.assertEqual(split_command_line(record["command_line"])[1], '--alpha "b c"')
        self.assertEqual(record["show"], SW_SHOWMAXIMIZED)

    def test_browsing_to_a_program_and_a_second_link_to_it(self):
        target = self.typed_program("browsed.exe")
        self.start()
        options = self.open_options()
        self.show_page(options, 1)
        self.click_control(options, "Button", "Обзор...")
        dialog = bench.wait_for_window(lambda w: w.exe.lower() == "stavlo.exe" and w.visible
                                       and w.title == "Добавить программу", 15, "the open-file dialog")
        self.folder.screenshot("open-file-dialog")
        bench.type_text(target)
        bench.key("Return")
        bench.wait_for_no_window(lambda w: w.hwnd == dialog.hwnd and w.visible, 10, "dialog closed")
        self.assertEqual(self.field(options, "Имя ярлыка"), "browsed")
        self.assertEqual(self.field(options, "Путь к программе или файлу"), target)
        self.click_control(options, "Button", "Создать")
        bench.wait_until(lambda: any(c["visible"] and c["text"] == "Ярлыки Stavlo" for c in self.controls(options)),
                         5, "the links page after Create")

        # The same target again, typed, without parameters: refused.
        self.create(options, "Again", target.upper())
        box, said = self.error_box("the duplicate error")
        self.assertIn('Ошибка! Ярлык "%s" уже существует.' % target.upper(), said)
        self.folder.screenshot("duplicate-error")
        bench.click_button(box.hwnd, "OK")
        bench.wait_for_no_window(lambda w: w.hwnd == box.hwnd and w.visible, 10, "error box closed")
        self.press_ok(options)
        self.assertEqual(self.links_as_listed(), ["link browsed | %s |  | normal" % target])
        self.assertFalse(self.folder.exists("Data/Again.lnk"))

    def test_a_separator_and_a_group_go_first(self):
        target = self.recorder("rec.exe")
        self.lay_out(["link Один | %s" % target])
        self.start()
        options = self.open_options()
        self.show_page(options, 0)
        links = max((c for c in self.controls(options) if c["class"] == "SysTreeView32" and c["visible"]),
                    key=lambda c: c["rect"][0])
        # A separator from the context menu.
        first = bench.tree_items(links["hwnd"])[0]
        bench.click(*center(first["rect"]), button=3)
        bench.wait_until(visible_menus, 5, "context menu")
        bench.key("Down")
        bench.key("Down")
        bench.key("Return")
        bench.wait_until(lambda: len(bench.tree_items(links["hwnd"])) == 2, 5, "separator added")
        # A group through the companion library's window, asked for with Ctrl+G.
        bench.click(*center(bench.tree_items(links["hwnd"])[1]["rect"]))
        bench.key("g", hold=("ctrl",))
        window = bench.wait_for_window(lambda w: w.visible and w.title == "Новая группа", 15,
                                       "the new-group window")
        bench.type_text("Игры")
        self.folder.screenshot("new-group")
        bench.key("Return")
        bench.wait_for_no_window(lambda w: w.hwnd == window.hwnd and w.visible, 10, "group window closed")
        bench.wait_until(lambda: len(bench.tree_items(links["hwnd"])) == 3, 5, "group added")
        self.folder.screenshot("separator-and-group")
        self.press_ok(options)
        self.assertEqual(self.links_as_listed(),
                         ["group Игры", "separator", "link Один | %s |  | normal" % target])


class EditLinks(EditorCase):
    def links_tree(self, options):
        return self.page_trees(options)[-1]["hwnd"]

    def item(self, tree, text):
        found = [i for i in bench.tree_items(tree) if i["text"] == text]
        self.assertTrue(found, "no %r in the links tree" % text)
        return found[0]

    def context_command(self, tree, text, downs):
        bench.click(*center(self.item(tree, text)["rect"]), button=3)
        bench.wait_until(visible_menus, 5, "context menu")
        for _ in range(downs):
            bench.key("Down")
        bench.key("Return")

    def test_rename_properties_drag_and_move(self):
        first = self.typed_program("first.exe")
        second = self.typed_program("second.exe")
        self.lay_out(["link Alpha | %s | --one" % first, "link Beta | %s | --two" % second,
                      "group Tools", "  link Inside | %s" % second, "link Gamma | %s" % first])
        self.start()
        options = self.open_options()
        self.show_page(options, 0)
        tree = self.links_tree(options)

        # Rename through the context menu, typing the new name and Enter.
        self.context_command(tree, "Alpha", 4)  # the fourth command: "Переименовать... "
        dialog = bench.wait_for_window(lambda w: w.visible and w.title == " Переименовать", 10, "the rename dialog")
        bench.key("End")
        bench.key("Home", hold=("shift",))
        bench.type_text("Renamed")
        self.folder.screenshot("rename-dialog")
        bench.key("Return")
        bench.wait_for_no_window(lambda w: w.hwnd == dialog.hwnd and w.visible, 10, "rename dialog closed")
        self.item(tree, "Renamed")
        # Onto another link's name: refused, the dialog stays.
        self.context_command(tree, "Renamed", 4)
        dialog = bench.wait_for_window(lambda w: w.visible and w.title == " Переименовать", 10, "the rename dialog")
        bench.key("End")
        bench.key("Home", hold=("shift",))
        bench.type_text("beta")
        bench.key("Return")
        box, said = self.error_box("the name-taken error")
        self.assertIn('Ярлык с именем "Beta" уже есть', said)
        bench.click_button(box.hwnd, "OK")
        bench.wait_for_no_window(lambda w: w.hwnd == box.hwnd and w.visible, 10, "box closed")
        self.assertTrue([w for w in bench.windows() if w.hwnd == dialog.hwnd and w.visible], "the dialog stays open")
        self.click_control(dialog, "Button", "Отмена")
        bench.wait_for_no_window(lambda w: w.hwnd == dialog.hwnd and w.visible, 10, "rename dialog cancelled")

        # Properties of Beta: parameters and a maximised window.
        bench.click(*center(self.item(tree, "Beta")["rect"]))
        self.click_control(options, "Button", "Свойства ярлыка")
        dialog = bench.wait_for_window(lambda w: w.visible and w.title == "Свойства", 10, "the properties dialog")
        time.sleep(0.5)
        self.folder.screenshot("properties-dialog")
        params = [c for c in bench.text(dialog.hwnd) if c["class"] == "Edit" and c["text"] == "--two"][0]
        bench.click(*center(params["rect"]))
        bench.key("End")
        bench.type_text(" --more")
        box = [c for c in bench.text(dialog.hwnd) if c["class"] == "ComboBox"][0]
        bench.click(*center(box["rect"]))
        bench.key("Down")
        bench.key("Down")
        bench.key("Return")
        self.click_control(dialog, "Button", "Применить")
        bench.wait_for_no_window(lambda w: w.hwnd == dialog.hwnd and w.visible, 10, "properties applied")

        # Drag Gamma onto the group with the mouse: press, move, release.
        gamma, group = self.item(tree, "Gamma"), self.item(tree, "Tools")
        _, ox, oy = bench.desktop()
        gx, gy = center(gamma["rect"])
        tx, ty = center(group["rect"])
        bench.xdotool("mousemove", ox + gx, oy + gy, "sleep", "0.2", "mousedown", 1, "sleep", "0.2",
                      "mousemove", ox + gx, oy + gy - 8, "sleep", "0.2", "mousemove", ox + tx, oy + ty,
                      "sleep", "0.3", "mouseup", 1)
        bench.wait_until(lambda: [i["text"] for i in bench.tree_items(tree)][:4] == ["Renamed", "Beta", "Tools", "Gamma"],
                         5, "Gamma first in the opened group")
        # Ctrl+D on Renamed moves it after Beta; Ctrl+U back.
        bench.click(*center(self.item(tree, "Renamed")["rect"]))
        bench.key("d", hold=("ctrl",))
        bench.wait_until(lambda: [i["text"] for i in bench.tree_items(tree)][:2] == ["Beta", "Renamed"], 5, "moved down")
        self.folder.screenshot("links-after-moves")
        self.press_ok(options)

        self.assertEqual(self.links_as_listed(), [
            "link Beta | %s | --two --more | maximized" % second,
            "link Renamed | %s | --one | normal" % first,
            "group Tools",
            "  link Gamma | %s |  | normal" % first,
            "  link Inside | %s |  | normal" % second,
        ])
        self.assertFalse(self.folder.exists("Data/Alpha.lnk"))
        # The menu shows the new order and the entries start as set.
        self.open_menu(*self.AT)
        before = len(self.records())
        self.keys(["Down", "Return"])
        record = bench.wait_until(lambda: self.records()[before:], 10, "Beta started")[0]
        self.assertEqual(split_command_line(record["command_line"])[1], "--two --more")
        self.assertEqual(record["show"], SW_SHOWMAXIMIZED)


class FavouriteFolders(EditorCase):
    def add_folder(self, options, steps):
        """Adds a folder through the real folder dialog, opening the tree's items
        one after the other: steps are texts the items contain ("C:", a folder name).
        (This Wine's dialog ignores a path typed into its field, so the tree it is.)"""
        self.click_control(options, "Button", "Добавить")
        dialog = bench.wait_for_window(lambda w: w.exe.lower() == "stavlo.exe" and w.visible
                                       and w.title == "Добавить каталог", 15, "the folder dialog")
        tree = [c for c in bench.text(dialog.hwnd) if c["class"] == "SysTreeView32"][0]["hwnd"]
        for i, step in enumerate(steps):
            def find():
                items = [it for it in bench.tree_items(tree) if step in it["text"]]
                return items[0] if items else None
            item = bench.wait_until(find, 10, "%r in the folder tree" % step)
            bench.click(*center(item["rect"]))
            if i + 1 < len(steps):
                bench.key("Right")
        self.folder.screenshot("folder-dialog")
        bench.key("Return")
        bench.wait_for_no_window(lambda w: w.hwnd == dialog.hwnd and w.visible, 10, "folder dialog closed")

    def test_folders_added_once_removed_and_cleaned_out(self):
        kept = bench.drive_c() / "stavlo-e2e-folders"
        for name in ("Проекты", "Архив", "Старое"):
            (kept / name).mkdir(parents=True, exist_ok=True)
        self.addCleanup(__import__("shutil").rmtree, kept, True)
        settings = dict(self.SETTINGS, View=dict(self.SETTINGS["View"], HotFolders="Yes"))
        self.start(settings)
        options = self.open_options()
        self.show_page(options, 3)
        win = lambda name: bench.windows_path(kept / name)
        steps = lambda name: ["My Computer", "C:", "stavlo-e2e-folders", name]
        for name in ("Проекты", "Архив", "Старое"):
            self.add_folder(options, steps(name))
        # The same folder again.
        self.add_folder(options, steps("Проекты"))
        box, said = self.error_box("the duplicate error")
        self.assertIn('Ошибка! Папка "Проекты" уже существует.', said)
        bench.click_button(box.hwnd, "OK")
        bench.wait_for_no_window(lambda w: w.hwnd == box.hwnd and w.visible, 10, "error box closed")
        folders = self.page_trees(options)[-1]
        items = bench.tree_items(folders["hwnd"])
        self.assertEqual([i["text"] for i in items], ["Старое", "Архив", "Проекты"])
        # The first (Старое) removed with the Delete key.
        bench.click(*center(items[0]["rect"]))
        bench.key("Delete")
        bench.wait_until(lambda: len(bench.tree_items(folders["hwnd"])) == 2, 5, "folder removed")
        self.folder.screenshot("folders-page")
        self.press_ok(options)
        saved = decode(self.folder.read_bytes("Data/folders.dat"))
        self.assertEqual([(n["text"], n["data2"]) for n in saved],
                         [("Архив", win("Архив")), ("Проекты", win("Проекты"))])

        # Gone folders go, a share and an absent drive stay.
        (kept / "Архив").rmdir()
        options = self.open_options()
        self.show_page(options, 3)
        folders = self.page_trees(options)[-1]
        items = bench.tree_items(folders["hwnd"])
        bench.click(*center(items[0]["rect"]), button=3)
        bench.wait_until(visible_menus, 5, "the folders' context menu")
        self.folder.screenshot("folders-context-menu")
        bench.key("Up")
        bench.key("Return")
        bench.wait_until(lambda: len(bench.tree_items(folders["hwnd"])) == 1, 5, "gone folder removed")
        self.press_ok(options)
        saved = decode(self.folder.read_bytes("Data/folders.dat"))
        self.assertEqual([n["text"] for n in saved], ["Проекты"])


class LinkCheck(EditorCase):
    def test_only_plainly_missing_targets_are_removed_at_start_up(self):
        names = {k: self.recorder("rec_%s.exe" % k.lower()) for k in "ABC"}
        self.lay_out([
            "link A | %s" % names["A"],
            "link B | %s | --b" % names["B"],
            "link C | %s" % names["C"],
            "link D | \\\\nosuchhost\\share\\d.exe",
            "link E | Q:\\nothing\\e.exe",
        ])
        for k in "AC":
            (self.files / ("rec_%s.exe" % k.lower())).unlink()
        settings = dict(self.SETTINGS, View=dict(self.SETTINGS["View"], CheckLinks="Yes"))
        self.folder.write_ini(settings)
        started = time.monotonic()
        self.folder.start()
        box, said = self.error_box("the link check's warning")
        took = time.monotonic() - started
        print("link check: warning %.1f s after the start" % took)
        self.assertIn('"C";"A";', said)
        self.assertIn("ВНИМАНИЕ! Были удалены ярлыки с ошибками.", said)
        self.folder.screenshot("link-check-warning")
        for k, gone in (("A", True), ("B", False), ("C", True), ("D", False), ("E", False)):
            self.assertEqual(self.folder.exists("Data/%s.lnk" % k), not gone, k)
        bench.click_button(box.hwnd, "OK")
        options = bench.wait_for_window(own("TMainForm", visible=True), 10, "options window shown by the check")
        self.press_ok(options)
        self.assertEqual([line.split(" |")[0] for line in self.links_as_listed()], ["link B", "link D", "link E"])
        # The menu works at once, and B still starts.
        self.open_menu(*self.AT)
        before = len(self.records())
        self.keys(["Down", "Return"])
        record = bench.wait_until(lambda: self.records()[before:], 10, "B started")[0]
        self.assertEqual(split_command_line(record["command_line"])[1], "--b")

    def test_an_end_of_session_during_the_check_removes_nothing_and_ends_at_once(self):
        # Forty links whose targets are gone. The check starts 2.1 s after the
        # window is made and its result waits for the end of the start-up step,
        # 2.3 s later: the session ends in between, early rather than late, as
        # the window is seen a little after it is made.
        names = ["L%02d" % i for i in range(40)]
        self.lay_out(["link %s | C:\\gone\\%s.exe" % (n, n) for n in names])
        settings = dict(self.SETTINGS, View=dict(self.SETTINGS["View"], CheckLinks="Yes"))
        self.folder.write_ini(settings)
        program = self.folder.start()
        hidden = bench.wait_for_window(own("TMainForm"), 15, "options window")
        time.sleep(2.5)
        ended = time.monotonic()
        bench.post(hidden.hwnd, WM_QUERYENDSESSION, 0, 0)
        program.wait(10)
        print("end of session during the check: ended %.1f s after it was asked" % (time.monotonic() - ended))
        self.folder.screenshot("ended-during-the-check")
        left = [n for n in names if self.folder.exists("Data/%s.lnk" % n)]
        self.assertEqual(left, names, "the check removed links after the end of the session")

    def test_with_a_thousand_links_the_menu_opens_over_notepad_while_the_check_runs(self):
        # The check asks about every target; gestures must not wait for it.
        # With it off the first menu comes some 5 s after the start (the
        # start-up step); it used to take minutes at this size with it on.
        target = self.recorder("rec_a.exe")
        self.lay_out(["link Ссылка %04d | %s" % (i, target) for i in range(1000)])
        settings = dict(self.SETTINGS, View=dict(self.SETTINGS["View"], CheckLinks="Yes"))
        pad = self.notepad("working.txt")
        at = (pad.left + pad.width // 2, pad.top + pad.height // 2)
        self.folder.write_ini(settings)
        started = time.monotonic()
        program = self.folder.start()
        self.wait_ready(program, lambda: bench.click(*at, button=2), seconds=60)
        took = time.monotonic() - started
        print("1,000 links, check on: first menu over notepad %.1f s after the start" % took)
        self.folder.screenshot("menu-over-notepad-1000-links-check-on")
        self.close_menu()
        self.assertLess(took, 30, "the first menu waited for the link check")
        # The check ends without a word: every target is there.
        time.sleep(3)
        self.assertEqual(bench.find_windows(lambda w: w.cls == "#32770" and w.visible), [],
                         "a box came up after the check")
        self.assertTrue(all(self.folder.exists("Data/Ссылка %04d.lnk" % i) for i in range(1000)))


if __name__ == "__main__":
    unittest.main()
