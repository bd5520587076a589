"""The launch menu and the tray menu take the keyboard whatever program is in
front, as users open them: over the window they are working in, keys chosen
after the gesture. Once the menu closes, the keys go back to that window, or to
the program the menu started."""

import time
import unittest

import bench
from test_components import TO_WINDOWS, WINDOWS, COMPUTER, tree
from test_launch import LEFT_OVER, LaunchCase, own, split_command_line
from test_startup import visible_menus

# What the keyboard reaches from the top: 1 Альфа, 2 Набор (Бета), 3 Заметки.
TO_ALPHA = ["Down"]
TO_BETA = ["Down", "Down", "Right"]
TO_NOTES = ["Down", "Down", "Down"]
# " Windows" holds Панель управления and Поиск файлов, in that order.
COMPONENTS = tree([("Панель управления", True), ("Поиск файлов", True)] +
                  [(n, False) for n, _ in WINDOWS
                   if n not in ("Панель управления", "Поиск файлов")],
                  [(n, True) for n, _ in COMPUTER])
SEARCH_TITLE = "Поиск файлов"


class KeyboardCase(LaunchCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(bench.end_programs, LEFT_OVER + ("control.exe",))

    def layout(self):
        (self.files / "Заметки.ini").write_bytes("[Заметки]\r\n".encode("cp1251"))
        self.lay_out([
            "link Альфа | %s | --alpha | normal" % self.recorder("rec_a.exe"),
            "group Набор",
            "  link Бета | %s | -b | normal" % self.recorder("rec_b.exe"),
            "link Заметки | %s" % self.win("Заметки.ini"),
        ])

    def middle(self, window):
        return window.left + window.width // 2, window.top + window.height // 2

    def assert_keyboard_at(self, window, what):
        """window is in front and typing reaches it: its edit control gets the text."""
        bench.wait_until(lambda: bench.foreground() == window.hwnd, 5,
                         "%s has the keyboard again (%s)" % (window.title, what))
        mark = "typed%d" % int(time.monotonic() * 1000 % 100000)
        bench.xdotool("type", "--delay", "30", mark)
        bench.wait_until(lambda: any(mark in t["text"] for t in bench.text(window.hwnd)
                                     if t["class"].lower() == "edit"), 5,
                         "%r typed into %s (%s)" % (mark, window.title, what))

    def choose(self, keys, name, arguments):
        """Keys in the open menu; the recorder called name starts with arguments."""
        before = len(self.records())
        self.keys(keys + ["Return"])
        bench.wait_until(lambda: not visible_menus(), 5, "menu closed by Return")
        record = bench.wait_until(lambda: self.records()[before:], 10, "%s started" % name)[0]
        self.assertTrue(record["exe"].lower().endswith("\\" + name), record)
        self.assertEqual(split_command_line(record["command_line"])[1], arguments, record)

    def escape(self):
        self.keys(["Escape"])
        bench.wait_until(lambda: not visible_menus(), 5, "menu closed by Escape")


class LaunchMenuOverOtherPrograms(KeyboardCase):
    def test_keys_work_in_the_menu_opened_over_notepad(self):
        self.layout()
        self.start()
        pad = self.notepad("working.txt")
        x, y = self.front(pad)

        buttons = bench.taskbar_buttons()
        self.open_menu(x, y)
        self.folder.screenshot("menu-over-notepad")
        self.assertEqual(bench.taskbar_buttons(), buttons, "the open menu added a taskbar button")
        self.escape()
        self.assert_keyboard_at(pad, "after Escape")

        for keys, name, arguments in [(TO_ALPHA, "rec_a.exe", "--alpha"),
                                      (TO_BETA, "rec_b.exe", "-b")]:
            with self.subTest(keys=keys):
                self.open_menu(x, y)
                self.choose(keys, name, arguments)
                # The recorder shows no window: the keys go back to notepad.
                self.assert_keyboard_at(pad, "after %s ran" % name)
        self.assertEqual(bench.find_windows(own("StavloMenuAnchor", visible=True)), [],
                         "the menu's anchor is still on screen")
        self.assertEqual(bench.taskbar_buttons(), buttons)

    def test_a_document_opened_from_the_menu_over_notepad_takes_the_keys_and_the_menu_opens_over_it(self):
        self.layout()
        self.start()
        pad = self.notepad("working.txt")
        self.open_menu(*self.front(pad))
        self.keys(TO_NOTES + ["Return"])
        notes = bench.wait_for_window(
            lambda w: w.exe.lower() == "notepad.exe" and "Заметки.ini" in w.title and w.visible,
            timeout=15, what="notepad with the document")
        self.assert_keyboard_at(notes, "the document just opened")

        self.open_menu(*self.middle(notes))
        self.folder.screenshot("menu-over-the-document")
        self.choose(TO_ALPHA, "rec_a.exe", "--alpha")
        self.assert_keyboard_at(notes, "after the link ran")


class LaunchMenuOverWindowsItOpened(KeyboardCase):
    def open_from_windows_group(self, keys, predicate, what):
        """Starts the program with the components; the component the keys reach in
        " Windows" opens a window, which comes to the front."""
        self.layout()
        self.folder.write_bytes("Data/comp.dat", COMPONENTS)
        self.start()
        self.open_menu(*self.AT)
        self.keys(TO_WINDOWS + ["Right"] + keys + ["Return"])
        window = bench.wait_for_window(lambda w: w.visible and predicate(w), 20, what)
        bench.wait_until(lambda: bench.foreground() == window.hwnd, 5, "%s in front" % what)
        return window

    def keys_work_over(self, window, what, choice):
        """Escape, then a choice, in menus opened over window."""
        self.open_menu(*self.middle(window))
        self.folder.screenshot("menu-over-" + what.replace(" ", "-"))
        self.escape()
        bench.wait_until(lambda: bench.foreground() == window.hwnd, 5,
                         "%s has the keyboard again" % what)
        self.open_menu(*self.middle(window))
        self.choose(*choice)

    def test_keys_work_in_the_menu_opened_over_the_control_panel(self):
        panel = self.open_from_windows_group(
            [], lambda w: w.exe.lower() == "control.exe" and w.title, "the control panel")
        self.keys_work_over(panel, "the control panel", (TO_ALPHA, "rec_a.exe", "--alpha"))

    def test_keys_work_in_the_menu_opened_over_the_file_search_window(self):
        search = self.open_from_windows_group(["Down"], own("StavloFindFile"), "the file search")
        self.assertEqual(search.title, SEARCH_TITLE)
        self.keys_work_over(search, "the file search", (TO_BETA, "rec_b.exe", "-b"))
        bench.close(search.hwnd)


class TrayMenuAfterAClickOnTheTaskbar(KeyboardCase):
    def test_keys_work_in_the_tray_menu_opened_by_a_real_right_click_over_notepad(self):
        self.start()
        pad = self.notepad("working.txt")
        self.front(pad)

        self.open_tray_menu()
        self.folder.screenshot("tray-menu")
        self.escape()
        # The click went to the taskbar, which takes no keyboard: it is notepad's again.
        self.assert_keyboard_at(pad, "after Escape")

        # The first item shows the options window, in front with the keyboard.
        self.open_tray_menu()
        self.keys(["Down", "Return"])
        bench.wait_until(lambda: not visible_menus(), 5, "tray menu closed by Return")
        options = bench.wait_for_window(own("TMainForm", visible=True), 10, "options window shown")
        bench.wait_until(lambda: bench.foreground() == options.hwnd, 5, "options window in front")
        self.folder.screenshot("options-window")


if __name__ == "__main__":
    unittest.main()
