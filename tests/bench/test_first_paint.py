#!/usr/bin/python3
"""The first-paint probe of the desktop benchmark, on the real program: the
window it reports is the bar, never the tray icon's window, which bears the
same name and often paints first; a program that ends before it paints is
reported as such."""

import os
import sys
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, os.path.join(here, "..", "..", "bench"))
from desktop_bench import Start  # noqa: E402
from desktop_rig import DesktopTestCase  # noqa: E402

BINARY = os.environ["DEREREVOV_BINARY"]
PROBE = os.environ["FIRST_PAINT"]


class FirstPaintProbe(DesktopTestCase):
    def test_reports_the_bar_and_not_the_tray_icon(self):
        for _ in range(3):  # the tray icon wins the race to the screen in some starts
            start = Start(self.desk, PROBE, BINARY, "DErerevov")
            self.desk.wait_until(self.desk.tray_icons, 10, "the tray icon")
            self.assertNotIn(start.window, self.desk.tray_icons())
            geometry = self.desk.geometry(start.window)
            self.assertEqual((geometry["width"], geometry["height"]), (469, 69))
            self.assertGreater(start.ms, 0)
            start.end()

    def test_a_program_that_never_paints(self):
        with self.assertRaisesRegex(RuntimeError, "ended before its first paint"):
            Start(self.desk, PROBE, "/bin/true", "true")


if __name__ == "__main__":
    unittest.main()
