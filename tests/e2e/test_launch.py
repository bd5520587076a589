"""The launch menu with the real program under Wine: what it holds and in which
order, what choosing an entry starts and how, where it stays closed, the window
minimising gesture, and how soon it opens."""

import json
import os
import shutil
import statistics
import struct
import subprocess
import time
import unittest
from pathlib import Path

import bench
from bench import by_class
from test_startup import StartupCase, visible_menus

EXE = "stavlo.exe"
MENU_OFFSET = (-55, -12)
SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED = 1, 2, 3
NOTEPAD = "C:\\windows\\notepad.exe"
REGEDIT = "C:\\windows\\regedit.exe"
# Programs a case may leave running; any left makes the next case start a clean prefix.
LEFT_OVER = (EXE, "notepad.exe", "regedit.exe", "recorder.exe")


def own(cls, visible=None):
    return by_class(cls, visible=visible, exe=EXE)


def tool_path():
    path = os.environ.get("STAVLO_DATA_FOLDER")
    return Path(path) if path else bench.bench_dir() / "host" / "src" / "tools" / "stavlo-data-folder"


def recorder_source():
    return bench.wine_build_dir() / "tests" / "recorder.exe"


def dos_program():
    """"MZ" and a relocation-table offset below 0x40: a DOS program, no new header."""
    header = bytearray(64)
    header[0:2] = b"MZ"
    struct.pack_into("<H", header, 0x18, 0x1C)
    return bytes(header)


def split_command_line(line):
    """argv[0] and the rest, as the C runtime splits off the program name."""
    if line.startswith('"'):
        end = line.index('"', 1)
        return line[1:end], line[end + 1:].lstrip(" ")
    program, _, rest = line.partition(" ")
    return program, rest.lstrip(" ")


class LaunchCase(StartupCase):
    SETTINGS = {"View": {"WhatsNew": "No", "Logo": "No"}, "Menu": {"Run": "Middle"}}
    # Far from the edges, so the menu opens where it is asked to.
    AT = (500, 400)

    def setUp(self):
        super().setUp()
        if not recorder_source().exists():
            raise bench.BenchError("no recorder at %s: build the 64-bit tree" % recorder_source())
        # The programs the links start, on the prefix's own drive, in a folder whose
        # name needs more than ASCII.
        self.files = bench.drive_c() / "stavlo-e2e-launch" / "Программы"
        shutil.rmtree(self.files.parent, ignore_errors=True)
        self.files.mkdir(parents=True)
        self.addCleanup(shutil.rmtree, self.files.parent, True)
        self.addCleanup(bench.end_programs, LEFT_OVER)

    def win(self, name):
        return bench.windows_path(self.files / name)

    def recorder(self, name):
        shutil.copy2(recorder_source(), self.files / name)
        return self.win(name)

    def lay_out(self, lines, folder=None):
        path = tool_path()
        if not path.exists():
            raise bench.BenchError("no %s: build the host tree" % path)
        folder = folder or self.folder
        result = subprocess.run([str(path), str(folder.path)],
                                input=("\n".join(lines) + "\n").encode("utf-8"),
                                capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))

    def records(self):
        log = self.files / "recorder.log"
        if not log.exists():
            return []
        return [json.loads(line) for line in log.read_text("utf-8").splitlines() if line]

    def start(self, settings=None, seconds=30):
        program, menu = self.start_ready(settings or self.SETTINGS,
                                         lambda: bench.click(*self.AT, button=2), seconds)
        self.close_menu()
        return program

    def open_menu(self, x, y):
        bench.click(x, y, button=2)
        menus = bench.wait_until(visible_menus, 5, "menu after a middle click at %d,%d" % (x, y))
        self.assertEqual(len(menus), 1, menus)
        return menus[0]

    def assert_no_menu(self, what, seconds=1.5):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            menus = visible_menus()
            if menus:
                self.folder.screenshot("unwanted-menu")
                bench.key("Escape")
                self.fail("%s: a menu opened: %r" % (what, menus))
            time.sleep(0.2)

    def keys(self, names):
        for name in names:
            bench.key(name)
            time.sleep(0.1)

    def start_windows_program(self, *command):
        """A program of the prefix itself (notepad, regedit), ended with the case."""
        s = bench.session()
        log = open(self.folder.case_dir / ("%s.log" % Path(command[0].replace("\\", "/")).stem), "wb")
        popen = subprocess.Popen([s.wine, *command], env=s.env, stdin=subprocess.DEVNULL,
                                 stdout=log, stderr=subprocess.STDOUT)
        program = bench.Program(popen, command[0], log)
        s.programs.append(program)
        return program

    def open_tray_menu(self):
        """The tray menu, opened by a real right click on the icon (the last one at
        the right of the Wine desktop's taskbar); returns the menu."""
        bench.wait_for_window(own("StavloUtility"), 10, "the tray icon's window")
        w, h = bench.session().desktop_size
        bench.click(w - 11, h - 10, button=3)
        return bench.wait_until(visible_menus, 5, "tray menu after a right click on the icon")[0]

    def program_window(self, command, predicate, what):
        self.start_windows_program(*command)
        return bench.wait_for_window(lambda w: w.visible and predicate(w), 20, what)

    def notepad(self, name):
        path = self.files / name
        path.write_bytes(b"text\r\n")
        return self.program_window([NOTEPAD, self.win(name)],
                                   lambda w: w.exe.lower() == "notepad.exe" and name in w.title,
                                   "notepad with " + name)

    def regedit(self):
        return self.program_window([REGEDIT], lambda w: w.exe.lower() == "regedit.exe"
                                   and w.cls != "IME", "regedit")

    def end_window(self, window):
        bench.close(window.hwnd)
        bench.wait_for_no_window(lambda w: w.hwnd == window.hwnd, 10, "%s closed" % window.title)

    def front(self, window):
        """Clicks into the window so it is the one in front, and says so."""
        x, y = window.left + window.width // 2, window.top + window.height // 2
        bench.click(x, y)
        bench.wait_until(lambda: bench.foreground() == window.hwnd, 5,
                         "%r in front" % window.title)
        return x, y


class MenuEntries(LaunchCase):
    def layout(self):
        (self.files / "old.com").write_bytes(dos_program())
        # A document type this Wine registers (it has no class for .txt).
        (self.files / "Заметки.ini").write_bytes("[Заметки]\r\n".encode("cp1251"))
        self.lay_out([
            "link Альфа | %s | --alpha \"two words\" | maximized" % self.recorder("rec_a.exe"),
            "group Набор",
            "  link Бета | %s | | minimized" % self.recorder("rec_b.exe"),
            "  separator",
            "  link Гамма | %s | -c | normal | unticked" % self.recorder("rec_c.exe"),
            "separator",
            "link Дельта | %s | -d | normal | unticked" % self.recorder("rec_d.exe"),
            "link Старая игра | %s" % self.win("old.com"),
            "link Заметки | %s" % self.win("Заметки.ini"),
        ])
        # What keyboard navigation reaches: 1 Альфа, 2 Набор (Бета), 3 Старая игра,
        # 4 Заметки, 5 Отмена; separators and unticked links are not there.

    # (keys after the menu opens, what starts: (recorder, rest of its command line,
    # show command), "notepad", or None for nothing). In the submenu only Бета is there,
    # so Down comes back to it.
    ROWS = [
        (["Down", "Return"], ("rec_a.exe", '--alpha "two words"', SW_SHOWMAXIMIZED)),
        (["Down", "Down", "Right", "Return"], ("rec_b.exe", "", SW_SHOWMINIMIZED)),
        (["Down", "Down", "Right", "Down", "Return"], ("rec_b.exe", "", SW_SHOWMINIMIZED)),
        (["Up", "Return"], None),
        (["Down"] * 4 + ["Return"], "notepad"),
    ]
    # A pointer position a row: the menu's corner follows it each time.
    POSITIONS = [(500, 400), (300, 250), (700, 520), (420, 300), (600, 450)]

    def test_entries_in_tree_order_start_their_targets(self):
        self.layout()
        self.start()
        for (keys, wanted), (x, y) in zip(self.ROWS, self.POSITIONS):
            with self.subTest(keys=keys):
                menu = self.open_menu(x, y)
                self.assertEqual((menu.left, menu.top), (x + MENU_OFFSET[0], y + MENU_OFFSET[1]),
                                 "menu corner for a click at %d,%d" % (x, y))
                before = len(self.records())
                self.keys(keys[:-1])
                self.folder.screenshot("menu-" + "-".join(k.lower() for k in keys[:-1]))
                self.keys(keys[-1:])
                bench.wait_until(lambda: not visible_menus(), 5, "menu closed by the choice")
                if wanted == "notepad":
                    pad = bench.wait_for_window(
                        lambda w: w.exe.lower() == "notepad.exe" and "Заметки.ini" in w.title
                        and w.visible, timeout=15, what="notepad with the document")
                    bench.close(pad.hwnd)
                    bench.wait_for_no_window(lambda w: w.hwnd == pad.hwnd, 10, "notepad closed")
                elif wanted is None:
                    time.sleep(1.5)
                    self.assertEqual(self.records()[before:], [], "Отмена started something")
                    self.assertEqual(bench.process_count("notepad.exe"), 0)
                else:
                    name, rest, show = wanted
                    got = bench.wait_until(lambda: self.records()[before:], 10,
                                           "%s started" % name)
                    self.assertEqual(len(got), 1, got)
                    record = got[0]
                    self.assertEqual(record["exe"].lower(), self.win(name).lower(), record)
                    program, arguments = split_command_line(record["command_line"])
                    self.assertEqual(program.lower(), self.win(name).lower(), record)
                    self.assertEqual(arguments, rest, record)
                    self.assertEqual(record["show"], show, record)
        # The menu is made again after each launch: it still opens, where it should.
        menu = self.open_menu(*self.AT)
        self.assertEqual((menu.left, menu.top), (self.AT[0] + MENU_OFFSET[0], self.AT[1] + MENU_OFFSET[1]))
        self.folder.screenshot("menu-after-launches")
        self.close_menu()

    def test_links_to_one_program_keep_their_own_parameters(self):
        # Two links, one target: each is started with its own shortcut's parameters
        # and window state.
        target = self.recorder("rec_a.exe")
        self.lay_out([
            "link Первая | %s | --first | maximized" % target,
            "link Вторая | %s | --second | minimized" % target,
        ])
        self.start()
        got = []
        for i, (arguments, show) in enumerate([("--first", SW_SHOWMAXIMIZED),
                                               ("--second", SW_SHOWMINIMIZED)]):
            self.open_menu(*self.AT)
            before = len(self.records())
            self.keys(["Down"] * (i + 1) + ["Return"])
            record = bench.wait_until(lambda: self.records()[before:], 10, "recorder started")[0]
            got.append((split_command_line(record["command_line"])[1], record["show"]))
        self.assertEqual(got, [("--first", SW_SHOWMAXIMIZED), ("--second", SW_SHOWMINIMIZED)])


class MenuStaysClosed(LaunchCase):
    def open_and_close(self, x, y, what):
        try:
            self.open_menu(x, y)
        except AssertionError as e:
            self.folder.screenshot("no-menu")
            self.fail("%s: %s" % (what, e))
        self.close_menu()

    def toggle_launcher(self):
        """The tray menu's " Выключить"/" Включить", chosen with the keyboard."""
        self.open_tray_menu()
        self.folder.screenshot("tray-menu")
        self.keys(["Down", "Down", "Return"])
        bench.wait_until(lambda: not visible_menus(), 5, "tray menu closed")
        # The switch shows its balloon for three seconds before it takes gestures again.
        time.sleep(3.5)

    def test_no_menu_where_the_gesture_must_reach_the_window(self):
        self.start()
        pad = self.notepad("plain.txt")
        x, y = self.front(pad)
        self.open_and_close(x, y, "middle click over notepad")
        editor = self.regedit()
        ex, ey = self.front(editor)
        self.open_and_close(ex, ey, "middle click over regedit")
        self.end_window(editor)

        with self.subTest("another gesture"):
            self.front(pad)
            bench.click(x, y, hold=("ctrl",))
            self.assert_no_menu("Ctrl+left click with Middle chosen")

        with self.subTest("window minimising is off"):
            self.front(pad)
            bench.click(x, y, hold=("shift", "ctrl"))
            self.assert_no_menu("Shift+Ctrl+left click")
            self.assertFalse(bench.iconic(pad.hwnd), "minimised with [Menu] MaWindow unset")

        with self.subTest("launcher switched off"):
            self.toggle_launcher()
            self.front(pad)
            bench.click(x, y, button=2)
            self.assert_no_menu("middle click with the launcher off")
            self.toggle_launcher()
            self.open_and_close(*self.AT, "middle click with the launcher on again")

        with self.subTest("options window shown"):
            self.assertEqual(self.folder.start().wait(15), 0)
            options = bench.wait_for_window(own("TMainForm", visible=True), 15,
                                            "options window shown")
            bench.click(options.left + 5, options.top + options.height - 5, button=2)
            self.assert_no_menu("middle click over the options window")
            bench.click(*self.AT, button=2)
            self.assert_no_menu("middle click beside the options window")
            self.folder.screenshot("options-window")
            bench.click_button(options.hwnd, "OK")
            bench.wait_for_no_window(own("TMainForm", visible=True), 10, "options window hidden")
            self.open_and_close(*self.AT, "middle click after OK")

    def test_no_menu_over_excluded_programs_and_titles(self):
        # Read at start-up: Windows-1251, CR LF; a program by its full path, a title
        # by a part of it in other letter case.
        self.folder.write_bytes("exprog.list", (REGEDIT + "\r\n").encode("cp1251"))
        self.folder.write_bytes("exwind.list", "нет такого окна\r\nзапретный\r\n".encode("cp1251"))
        self.start()

        allowed = self.notepad("Разрешённый.txt")
        x, y = self.front(allowed)
        self.open_and_close(x, y, "middle click over a notepad no list names")
        self.end_window(allowed)

        for what, make in [("title", lambda: self.notepad("ЗАПРЕТНЫЙ.txt")),
                           ("program", self.regedit)]:
            with self.subTest(excluded=what):
                window = make()
                x, y = self.front(window)
                bench.click(x, y, button=2)
                self.assert_no_menu("middle click over %r" % window.title)
                self.folder.screenshot("excluded-" + what)
                self.end_window(window)

    def test_shift_ctrl_click_minimises_the_window_in_front(self):
        settings = dict(self.SETTINGS, Menu={"Run": "Middle", "MaWindow": "Yes"})
        self.start(settings)
        pad = self.notepad("minimise.txt")
        x, y = self.front(pad)
        self.assertFalse(bench.iconic(pad.hwnd))
        bench.click(x, y, hold=("shift", "ctrl"))
        bench.wait_until(lambda: bench.iconic(pad.hwnd), 5, "notepad minimised")
        self.folder.screenshot("minimised")
        self.assert_no_menu("Shift+Ctrl+left click")


class MenuTiming(LaunchCase):
    """Not a test of speed: the time from the click to the menu window, written down."""

    SIZES = [20, 1000]
    TRIES = 5

    def test_time_to_menu(self):
        target = self.recorder("rec_a.exe")
        lines = []
        for size in self.SIZES:
            folder = bench.ProgramFolder("%s.%d" % (self.case_name, size))
            self.lay_out(["link Ссылка %04d | %s" % (i, target) for i in range(size)], folder)
            self.folder = folder
            # Start-up asks the shell for every link's icon: a thousand take a
            # while, longer still for the 32-bit build. The link check is not
            # what this measures, so it is off (LinkCheck times the first menu
            # with it on).
            settings = dict(self.SETTINGS, View=dict(self.SETTINGS["View"], CheckLinks="No"))
            self.start(settings, seconds=30 + size * 0.1)
            times = [self.time_one_click() for _ in range(self.TRIES)]
            self.folder.screenshot("menu-%d" % size)
            bench.end_programs(LEFT_OVER)
            lines.append("launch menu, %d links: release to menu window %.0f ms median "
                         "(%.0f..%.0f ms, %d clicks)" % (size, statistics.median(times) * 1000,
                                                         min(times) * 1000, max(times) * 1000,
                                                         len(times)))
            print(lines[-1])
        (bench.bench_dir() / "e2e-launch-bench.txt").write_text("\n".join(lines) + "\n")

    def time_one_click(self):
        xid = bench.desktop()[0]
        bench.move(*self.AT)
        before = {w[0] for w in bench.x_windows(xid)}
        # The gesture is reported on the release: time from there. Starting the
        # xdotool that sends it is counted too, so this is an upper bound.
        bench.xdotool("mousedown", 2)
        started = time.monotonic()
        bench.xdotool("mouseup", 2)
        deadline = started + 10
        while True:
            shown = [w for w in bench.x_windows(xid) if w[0] not in before and w[3] > 1 and w[4] > 1]
            if shown:
                elapsed = time.monotonic() - started
                break
            if time.monotonic() > deadline:
                self.fail("no new window within 10 s of the click")
            time.sleep(0.002)
        # The new X window is the menu's.
        menus = bench.wait_until(visible_menus, 5, "menu")
        self.assertEqual(len(menus), 1)
        _, left, top, width, height = shown[0]
        self.assertEqual((left, top, width, height),
                         (menus[0].left, menus[0].top, menus[0].width, menus[0].height))
        self.close_menu()
        return elapsed


if __name__ == "__main__":
    unittest.main()
