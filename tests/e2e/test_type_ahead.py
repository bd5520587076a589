"""Typing in the open launch menu: its items are drawn by the program and carry
no mnemonics, so a typed letter picks the items whose caption starts with it.
One such item is chosen at once (a group opens, an entry starts); between
several, the same letter moves the selection and Return chooses. The menu is
opened by the gesture over another program, as users open it."""

import unittest

import bench
from test_keyboard import KeyboardCase
from test_launch import split_command_line
from test_startup import visible_menus


class TypeAheadOverNotepad(KeyboardCase):
    def layout(self):
        (self.files / "Memo.ini").write_bytes(b"[Memo]\r\n")
        # M and R each start two items, T and Z one each (Z inside the group).
        self.lay_out([
            "link Memo | %s" % self.win("Memo.ini"),
            "link Radio | %s | --alpha | normal" % self.recorder("rec_a.exe"),
            "group Tools",
            "  link Zeta | %s | -z | normal" % self.recorder("rec_z.exe"),
            "link Mail | %s | -m | normal" % self.recorder("rec_m.exe"),
            "link Report | %s | -b | normal" % self.recorder("rec_b.exe"),
        ])

    def started(self, keys, name, arguments):
        """keys typed in the menu open over notepad start the recorder called name."""
        before = len(self.records())
        # The menu as the keys before the last one left it, for people to look at.
        self.keys(keys[:-1])
        self.folder.screenshot("typed-" + "-".join(keys[:-1]))
        self.keys(keys[-1:])
        bench.wait_until(lambda: not visible_menus(), 5, "menu closed after %s" % keys)
        record = bench.wait_until(lambda: self.records()[before:], 10, "%s started" % name)[0]
        self.assertTrue(record["exe"].lower().endswith("\\" + name), record)
        self.assertEqual(split_command_line(record["command_line"])[1], arguments, record)

    def test_letters_pick_items_and_return_or_a_unique_letter_chooses(self):
        self.layout()
        self.start()
        pad = self.notepad("working.txt")
        x, y = self.front(pad)

        rows = [
            (["r", "Return"], "rec_a.exe", "--alpha"),          # the first of two R items
            (["r", "r", "Return"], "rec_b.exe", "-b"),          # the same letter moves on
            (["r", "r", "r", "Return"], "rec_a.exe", "--alpha"),  # and round again
            (["m", "m", "Return"], "rec_m.exe", "-m"),          # past the group to Mail
            (["t", "z"], "rec_z.exe", "-z"),                    # unique: the group opens, Zeta starts
        ]
        for keys, name, arguments in rows:
            with self.subTest(keys=keys):
                self.open_menu(x, y)
                self.started(keys, name, arguments)
                self.assert_keyboard_at(pad, "after %s ran" % name)

        # A document link: its letter and Return open it in its program.
        self.open_menu(x, y)
        self.keys(["m", "Return"])
        memo = bench.wait_for_window(
            lambda w: w.exe.lower() == "notepad.exe" and "Memo.ini" in w.title and w.visible,
            timeout=15, what="notepad with the document")
        self.assert_keyboard_at(memo, "the document just opened")

        # A letter nothing starts with leaves the menu open as it was.
        self.open_menu(*self.middle(memo))
        self.keys(["q"])
        self.assertTrue(visible_menus(), "the menu closed on a letter no item starts with")
        self.escape()


if __name__ == "__main__":
    unittest.main()
