"""Search in the launch menu, over Notepad, with real keys: a letter
typed in the open menu opens the search window at the menu's place; a Latin
query typed in the wrong layout finds a Cyrillic link, and Return starts it
with its parameters; Escape starts nothing; a click on a result starts it; one
letter and Return start what the first-letter choice of the menu started.
xdotool types ASCII only here (the bench loses Cyrillic letters); Cyrillic
input is the Wine tier's (win32 LaunchSearchWindow)."""

import os
import statistics
import time
import unittest

import bench
from test_keyboard import KeyboardCase
from test_launch import split_command_line
from test_startup import visible_menus

DPI = int(os.environ.get("STAVLO_WINE_DPI") or 96)


def scaled(v):
    return (v * DPI + 48) // 96


def search_windows():
    return bench.find_windows(bench.by_class("StavloSearch", visible=True))


class SearchCase(KeyboardCase):
    def type_in_menu(self, keys, shot=None):
        """Opens the search with the first key and types the others into it."""
        self.keys(keys[:1])
        window = bench.wait_until(search_windows, 5, "search window after %r" % keys[:1])[0]
        bench.wait_until(lambda: not visible_menus(), 5, "menu closed by the letter")
        bench.wait_until(lambda: bench.foreground() == window.hwnd, 5, "search window has the keyboard")
        self.keys(keys[1:])
        if shot:
            self.folder.screenshot(shot)
        return search_windows()[0]

    def assert_started(self, before, name, arguments):
        record = bench.wait_until(lambda: self.records()[before:], 10, "%s started" % name)[0]
        self.assertTrue(record["exe"].lower().endswith("\\" + name), record)
        self.assertEqual(split_command_line(record["command_line"])[1], arguments, record)
        bench.wait_until(lambda: not search_windows(), 5, "search window closed")


class SearchOverNotepad(SearchCase):
    def layout(self):
        self.lay_out([
            "link Телеграм | %s | --chat | normal" % self.recorder("rec_t.exe"),
            "link Notepad Plus | %s | -n | normal" % self.recorder("rec_n.exe"),
            "group Tools",
            "  link Nano | %s | -z | normal" % self.recorder("rec_z.exe"),
            "link Radio | %s | --alpha | normal" % self.recorder("rec_a.exe"),
            "link Report | %s | -b | normal" % self.recorder("rec_b.exe"),
        ])

    def test_wrong_layout_escape_click_and_one_letter(self):
        self.layout()
        self.start()
        pad = self.notepad("working.txt")
        x, y = self.front(pad)

        # «Телеграм» typed on the English layout.
        self.open_menu(x, y)
        before = len(self.records())
        window = self.type_in_menu(list("ntktuhfv"), "search-wrong-layout")
        # At the menu's place: the menu opened 55 left of and 12 above the pointer.
        self.assertLessEqual(abs(window.left - (x - 55)), 2, window)
        self.keys(["Return"])
        self.assert_started(before, "rec_t.exe", "--chat")
        self.assert_keyboard_at(pad, "after the search started a program")

        # Escape starts nothing and gives the keyboard back.
        self.open_menu(x, y)
        before = len(self.records())
        self.type_in_menu(["n", "o"], "search-before-escape")
        self.keys(["Escape"])
        bench.wait_until(lambda: not search_windows(), 5, "search window closed by Escape")
        self.assert_keyboard_at(pad, "after Escape in the search")
        self.assertEqual(self.records()[before:], [])

        # "n": Notepad Plus, Tools › Nano, then «Телеграм» read on the Russian layout.
        self.open_menu(x, y)
        before = len(self.records())
        window = self.type_in_menu(["n"], "search-n")
        row = scaled(22)
        list_top = window.top + 1 + 2 * scaled(3) + scaled(22)
        bench.click(window.left + window.width // 2, list_top + row + row // 2)
        self.assert_started(before, "rec_z.exe", "-z")

        # One letter and Return: the first entry starting with it, as the
        # menu's first-letter choice had it.
        self.open_menu(x, y)
        before = len(self.records())
        self.type_in_menu(["r"], "search-r")
        self.keys(["Return"])
        self.assert_started(before, "rec_a.exe", "--alpha")

        # Nothing found: Return does nothing, the window stays.
        self.open_menu(x, y)
        before = len(self.records())
        self.type_in_menu(["q", "q", "q"], "search-nothing-found")
        self.keys(["Return"])
        self.assertTrue(search_windows(), "Return closed the search window with nothing found")
        self.keys(["Escape"])
        bench.wait_until(lambda: not search_windows(), 5, "search window closed by Escape")
        self.assertEqual(self.records()[before:], [])


class SearchTiming(SearchCase):
    """Not a test of speed: the time from a key typed in the search window to
    its results shown, with 1,000 links, timed from outside as the menu's
    figure is: from the key's xdotool to the search's X window taking the
    height of its new rows (the rows are painted as the window is sized)."""

    LINKS = 1000
    TRIES = 5

    def test_time_key_to_results(self):
        target = self.recorder("rec_a.exe")
        # Named by number: the keys narrow the results without a typo's
        # matches (those begin at five letters).
        self.lay_out(["link %04d | %s" % (i, target) for i in range(self.LINKS)])
        settings = dict(self.SETTINGS, View=dict(self.SETTINGS["View"], CheckLinks="No"))
        self.start(settings, seconds=30 + self.LINKS * 0.1)
        xid = bench.desktop()[0]
        times = []
        for _ in range(self.TRIES):
            self.open_menu(*self.AT)
            # "09": a hundred links, twelve rows shown; "099" ten; "0999" one.
            window = self.type_in_menu(["0", "9"])
            for key in ("9", "9"):
                times.append(self.time_key(xid, window, key))
            self.keys(["Escape"])
            bench.wait_until(lambda: not search_windows(), 5, "search window closed by Escape")
        line = ("launch menu search, %d links: key to results shown %.1f ms median (%.1f..%.1f ms, %d keys)"
                % (self.LINKS, statistics.median(times) * 1000, min(times) * 1000, max(times) * 1000,
                   len(times)))
        print(line)
        (bench.bench_dir() / "e2e-search-bench.txt").write_text(line + "\n")

    def time_key(self, xid, window, key):
        def height():
            for w in bench.x_windows(xid):
                if abs(w[1] - window.left) <= 3 and abs(w[2] - window.top) <= 3:
                    return w[4]
            return None
        before = height()
        started = time.monotonic()
        bench.key(key)
        while height() == before:
            if time.monotonic() - started > 10:
                self.fail("the search window kept its height after %r: %s, X windows %s"
                          % (key, window, bench.x_windows(xid)))
            time.sleep(0.001)
        return time.monotonic() - started


if __name__ == "__main__":
    unittest.main()
