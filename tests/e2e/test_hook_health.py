"""A mouse hook the system dropped comes back by itself: the shipped program is
told, through the switch tests use, to lose its hook silently after its second
gesture, as the system drops a slow hook. Over Notepad the first gesture after
the loss opens nothing and the second opens the menu, with real clicks."""

import unittest

import bench
from test_launch import LEFT_OVER, LaunchCase

DROP_SWITCH = "STAVLO_DROP_HOOK_AFTER"


class HookLoss(LaunchCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(bench.end_programs, LEFT_OVER)
        env = bench.session().env
        env[DROP_SWITCH] = "2"  # the start-up gesture and one over Notepad
        self.addCleanup(env.pop, DROP_SWITCH, None)

    def test_the_second_gesture_after_the_hook_was_lost_opens_the_menu(self):
        self.start()  # gesture 1 opens the first menu
        pad = self.notepad("working.txt")
        at = (pad.left + pad.width // 2, pad.top + pad.height // 2)
        self.open_menu(*at)  # gesture 2; the hook is gone right after it
        self.close_menu()

        # The one click the loss costs: it reaches Notepad, no menu opens.
        bench.click(*at, button=2)
        self.assert_no_menu("the first gesture after the loss", seconds=1.0)

        for i in range(5):
            with self.subTest(gesture=i + 2):
                self.open_menu(*at)
                if i == 0:
                    self.folder.screenshot("menu-after-the-hook-came-back")
                self.close_menu()


if __name__ == "__main__":
    unittest.main()
