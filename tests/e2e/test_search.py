"""Search in the launch menu (issue 28), over Notepad, with real keys: a letter
typed in the open menu opens the search window at the menu's place; a Latin
query typed in the wrong layout finds a Cyrillic link, and Return starts it
with its parameters; Escape starts nothing; a click on a result starts it; one
letter and Return start what the first-letter choice of the menu started.
xdotool types ASCII only here (the bench loses Cyrillic letters); Cyrillic
input is the Wine tier's (win32 LaunchSearchWindow)."""

import os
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


class SearchOverNotepad(KeyboardCase):
    def layout(self):
        self.lay_out([
            "link Телеграм | %s | --chat | normal" % self.recorder("rec_t.exe"),
            "link Notepad Plus | %s | -n | normal" % self.recorder("rec_n.exe"),
            "group Tools",
            "  link Nano | %s | -z | normal" % self.recorder("rec_z.exe"),
            "link Radio | %s | --alpha | normal" % self.recorder("rec_a.exe"),
            "link Report | %s | -b | normal" % self.recorder("rec_b.exe"),
        ])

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


if __name__ == "__main__":
    unittest.main()
