#!/usr/bin/python3
"""The daily timer of the real DErerevov on a virtual desktop, under a wall
clock that libfaketime shifts: the program reads the clock's offset from a
file that the test rewrites while it runs, as a time-sync daemon steps the
clock. The exit action reaches the mock logind on the desktop's private
system bus."""

import datetime
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_rig import DesktopTestCase, wait_until  # noqa: E402

BINARY = os.environ["DEREREVOV_BINARY"]
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
SETTINGS = dict(noreset="1", forced="1", timerenabled="1", confirmdialog="0", time="22:30", action="1",
                hibernate="0", confirmtimer="0", autodisabletimer="0")


def own_network_namespace():
    """The command prefix that runs a program in a network namespace of its
    own, where one can be made (root): the single-instance name is an
    abstract socket, one per user and network namespace, and copies of the
    program that other tests run at the same time must not meet this one."""
    try:
        made = subprocess.run(["unshare", "--net", "true"], capture_output=True, timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        made = False
    return ["unshare", "--net"] if made else []


class DailyTimerUnderClockSteps(DesktopTestCase):
    def setUp(self):
        if not os.path.exists(FAKETIME):
            self.skipTest(f"libfaketime is not installed ({FAKETIME})")
        super().setUp()
        config = self.desk.env["XDG_CONFIG_HOME"]
        os.makedirs(os.path.join(config, "registry"))
        with open(os.path.join(config, "registry", "HKEY_CURRENT_USER.reg"), "w") as hive:
            hive.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\varnell\\Vuvuviro]\n")
            hive.writelines(f'"{name}"="{value}"\n' for name, value in SETTINGS.items())
        self.offset_file = os.path.join(self.desk.folder, "faketime.rc")
        self.offset = 0.0
        # The chosen minute of today, on the program's clock (UTC).
        self.minute = datetime.datetime.now(datetime.timezone.utc).replace(hour=22, minute=30, second=0,
                                                                          microsecond=0).timestamp()

    def set_clock(self, shown):
        """Steps the program's clock so that it shows `shown` (a timestamp) now."""
        self.offset = shown - time.time()
        temporary = self.offset_file + ".new"
        with open(temporary, "w") as f:
            f.write(f"{self.offset:+.3f}\n")
        os.replace(temporary, self.offset_file)  # never half a line for the reader

    def program_clock(self):
        return time.time() + self.offset

    def start_on_shifted_clock(self):
        env = {"LD_PRELOAD": FAKETIME, "FAKETIME_TIMESTAMP_FILE": self.offset_file, "FAKETIME_NO_CACHE": "1",
               "FAKETIME_DONT_FAKE_MONOTONIC": "1", "TZ": "UTC"}
        app = self.desk.start(own_network_namespace() + [BINARY], name="DErerevov", env=env)
        # libfaketime keeps a semaphore and shared memory named after the
        # process, removed only when it exits by itself; a process ended by
        # a signal leaves them, and a later one with the same PID fails.
        self.addCleanup(lambda: [os.remove(path) for path in (f"/dev/shm/faketime_shm_{app.pid}",
                                                              f"/dev/shm/sem.faketime_sem_{app.pid}")
                                 if os.path.exists(path)])
        return app

    def power_offs(self):
        return [c for c in self.desk.logind.calls() if c[0] in ("PowerOff", "Reboot")]

    def test_clock_set_back_after_the_action_runs_it_once_and_the_next_day_again(self):
        self.set_clock(self.minute - 120)
        app = self.start_on_shifted_clock()
        self.desk.wait_window(name="^DErerevov$", pid=app.pid, timeout=20)
        self.desk.logind.clear_calls()

        self.set_clock(self.minute - 1.5)
        wait_until(lambda: self.power_offs() or None, 10, "the power-off at 22:30:00")
        # A time-sync correction sets the clock back over the minute: 22:30:00
        # comes again on the same day and must not run the action again.
        self.set_clock(self.minute - 1.5)
        wait_until(lambda: self.program_clock() > self.minute + 1.5, 10, "the program's clock past 22:30:01 again")
        self.assertEqual(self.power_offs(), [("PowerOff", [True])])

        self.set_clock(self.minute + 86400 - 1.5)
        wait_until(lambda: len(self.power_offs()) == 2 or None, 10, "the power-off at 22:30:00 the next day")
        self.assertEqual(self.power_offs(), [("PowerOff", [True])] * 2)
        self.assertTrue(app.alive())


if __name__ == "__main__":
    unittest.main(verbosity=2)
