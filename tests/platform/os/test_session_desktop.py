#!/usr/bin/python3
"""The real DErerevov in desktop sessions: log off through Xfce's real session
manager, a logind that answers late, and two login sessions of one user."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from desktop_rig import Desktop, wait_until  # noqa: E402
from recording_services import RecordingServices  # noqa: E402
from xfce_session import XfceSession  # noqa: E402

BINARY = os.environ["DEREREVOV_BINARY"]
SESSION_CLIENT = os.environ["SESSION_CLIENT_HELPER"]
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
BAR = "^DErerevov$"
# Button centres on the bar.
VUVUVIRO, LOCK, LOGOFF = (118, 34), (278, 34), (350, 34)

SETTINGS = dict(noreset="1", forced="0", timerenabled="0", confirmdialog="0", time="00:00", action="0",
                hibernate="0", confirmtimer="0", autodisabletimer="0")


def faketime_preload():
    """LD_PRELOAD with libfaketime; a sanitizer runtime the program links
    must come before it."""
    linked = subprocess.run(["ldd", BINARY], capture_output=True, text=True, check=True).stdout
    runtimes = [line.split("=>")[1].split()[0] for line in linked.splitlines() if "libasan" in line and "=>" in line]
    return ":".join(runtimes + [FAKETIME])


def seed(desk, **changes):
    """Writes the program's settings into the desktop's registry hive."""
    folder = os.path.join(desk.env["XDG_CONFIG_HOME"], "registry")
    os.makedirs(folder, exist_ok=True)
    lines = ["REGEDIT4", "", r"[HKEY_CURRENT_USER\Software\varnell\Vuvuviro]"]
    lines += [f'"{name}"="{value}"' for name, value in dict(SETTINGS, **changes).items()]
    with open(os.path.join(folder, "HKEY_CURRENT_USER.reg"), "w", encoding="utf-8") as hive:
        hive.write("\n".join(lines) + "\n")


class SessionCase(unittest.TestCase):
    """Fresh desktops per case; their artefacts go to $RIG_ARTEFACTS/<case>/."""

    def desktop(self, label="", **options):
        base = os.environ.get("RIG_ARTEFACTS", os.path.join(os.getcwd(), "rig-artefacts"))
        desk = Desktop(os.path.join(base, self.id().split(".", 1)[-1] + label), **options)
        desk.__enter__()
        self.addCleanup(desk.close)
        self.addCleanup(lambda: desk.screenshot("final"))
        return desk

    @staticmethod
    def press(desk, window, position, button=1):
        """Clicks at `position` in the window; the pointer comes from elsewhere
        (a synchronous move to where it already is never completes)."""
        desk.x("xdotool", "mousemove", "600", "100")
        desk.click_window(window, *position, button=button)

    def start_bar(self, desk, env=None, name="DErerevov"):
        app = desk.start([BINARY], name=name, env=env)
        bar = desk.wait_window(name=BAR, pid=app.pid, timeout=20)
        desk.wait_at_rest(bar, timeout=20)
        return app, bar


class XfceLogoff(SessionCase):
    """xfce4-session with xfwm4 runs the session; a Qt client of it notes the
    session manager's requests."""

    def start_session(self, forced):
        desk = self.desktop(wm=False)
        self.notes = os.path.join(desk.folder, "client-notes")
        session = XfceSession(desk, clients=[[SESSION_CLIENT, self.notes]])
        # The client has registered once it got the session manager's first
        # save request.
        wait_until(lambda: "save state" in self.client_notes(), 20, "the client registered with xfce4-session")
        seed(desk, forced="1" if forced else "0")
        app, bar = self.start_bar(desk, env=session.client_environment())
        return desk, session, app, bar

    def client_notes(self):
        try:
            with open(self.notes, encoding="utf-8") as notes:
                return notes.read().splitlines()
        except FileNotFoundError:
            return []

    def test_normal_logoff_ends_the_session_through_xfce4_session(self):
        desk, session, app, bar = self.start_session(forced=False)
        before = len(self.client_notes())
        desk.screenshot("xfce-session")
        self.press(desk, bar, LOGOFF)
        self.assertEqual(session.proc.wait(20), 0)  # the session ended through it
        self.assertIn("commit data", self.client_notes()[before:])  # the client was asked to save
        self.assertFalse([c for c in desk.logind.calls() if c[0] == "TerminateSession"])
        self.assertEqual(app.wait(10), 0)  # ended with the session

    def test_forced_logoff_goes_to_logind(self):
        desk, session, app, bar = self.start_session(forced=True)
        before = len(self.client_notes())
        self.press(desk, bar, LOGOFF)
        wait_until(lambda: ("TerminateSession", ["c1"]) in desk.logind.calls(), 10, "TerminateSession on the mock")
        self.assertTrue(session.proc.alive())
        self.assertNotIn("commit data", self.client_notes()[before:])


class SlowLogind(SessionCase):
    """logind answers every call after 10 s: the bar, the tray menu and the
    daily timer go on meanwhile, and a second press sends nothing again."""

    DELAY = 10

    def test_the_program_keeps_working_while_a_call_is_pending(self):
        desk = self.desktop()
        desk.logind.stop()
        slow = RecordingServices(desk.system_bus, [f"logind:delay={self.DELAY}"],
                                 os.path.join(desk.artefacts, "slow-logind.log"))
        self.addCleanup(slow.stop)
        desk.logind = slow  # the rig's safety check now asks this one
        # Forced power-off on the bar; the daily timer suspends at 22:30:00,
        # ten seconds after the start.
        seed(desk, forced="1", timerenabled="1", time="22:30", action="4")
        env = {"LD_PRELOAD": faketime_preload(), "FAKETIME": "@2026-12-11 22:29:50", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
        app, bar = self.start_bar(desk, env=env)
        icon = wait_until(lambda: desk.tray_icons() or None, 10, "the tray icon")[0]

        def arrival(text):
            """When the slow logind got its first call containing `text`."""
            return next((t for t, call in slow.calls() if text in call), None)

        self.press(desk, bar, VUVUVIRO)
        asked = wait_until(lambda: arrival(".CanPowerOff()"), 5, "CanPowerOff on the slow logind")
        self.press(desk, bar, VUVUVIRO)  # the second press

        # The bar: a press on Lock reaches logind at once.
        pressed = time.monotonic()
        self.press(desk, bar, LOCK)
        wait_until(lambda: arrival(".GetSessionByPID("), 5, "the lock's session query")
        bar_latency = time.monotonic() - pressed
        # The tray menu opens.
        pressed = time.monotonic()
        self.press(desk, icon, (8, 8), button=3)
        wait_until(lambda: self.popup(desk, app, icon), 5, "the tray menu")
        menu_latency = time.monotonic() - pressed
        desk.screenshot("menu-while-pending")
        desk.key("Escape")
        # The daily timer acts at its minute.
        suspended = wait_until(lambda: arrival(".CanSuspend()"), 20, "the daily timer's CanSuspend")
        # Past the answer: the power-off and, later still, the lock's call.
        wait_until(lambda: arrival(".LockSession("), self.DELAY + 10, "the lock's LockSession")

        calls = [call for _, call in slow.calls()]
        print(f"while the power-off waited: bar {bar_latency:.2f} s, tray menu {menu_latency:.2f} s; "
              f"daily timer {suspended - asked:.1f} s after the first press", file=sys.stderr)
        self.assertLess(bar_latency, 2)
        self.assertLess(menu_latency, 2)
        # The power-off was still waiting for its answer.
        self.assertLess(asked, suspended)
        self.assertLess(suspended, arrival(".PowerOff(") + self.DELAY)
        self.assertEqual([c for c in calls if ".CanPowerOff" in c], [calls[0]])
        self.assertEqual(sum(".PowerOff(" in c for c in calls), 1, calls)
        self.assertIn("org.freedesktop.login1.Manager.PowerOff(true)", "\n".join(calls))
        self.assertTrue(app.alive())

    @staticmethod
    def popup(desk, app, icon):
        """The program's popup menu: a mapped override-redirect window other
        than the bar and the tray icon."""
        for window in desk.windows(pid=app.pid, visible=True):
            if window == icon or desk.prop_strings(window, "WM_NAME") == ["DErerevov"]:
                continue
            if "Override Redirect State: yes" in desk.x("xwininfo", "-id", str(window), check=False):
                return window
        return None


class TwoSessions(SessionCase):
    """Two login sessions of one user: each its own display and session id,
    one shared XDG_RUNTIME_DIR, as systemd-logind gives them."""

    def test_each_session_runs_its_own_copy(self):
        runtime = tempfile.mkdtemp(prefix="vuvuviro-shared-runtime-")  # 0700
        self.addCleanup(shutil.rmtree, runtime, True)
        desks = [self.desktop("-a"), self.desktop("-b")]
        apps = []
        for desk, session_id in zip(desks, ("s1", "s2")):
            seed(desk, timerenabled="1")  # stays resident in the tray
            desk.env.update(XDG_RUNTIME_DIR=runtime, XDG_SESSION_ID=session_id)
            apps.append(self.start_bar(desk)[0])
        for desk in desks:
            wait_until(lambda: len(desk.tray_icons()) == 1 or None, 10, "one tray icon on each desktop")

        # Session a's bar goes to the tray; a second start in session a brings
        # it back and ends, and session b's copy is not asked.
        desk_a, desk_b = desks
        term = desk_a.start(["xterm", "-name", "otherapp", "-geometry", "40x5+300+200"], name="xterm")
        desk_a.activate(desk_a.wait_window(cls="otherapp", pid=term.pid))
        wait_until(lambda: not desk_a.windows(name=BAR, pid=apps[0].pid), 5, "session a's bar hidden")
        bar_b = desk_b.windows(name=BAR, pid=apps[1].pid)
        second = desk_a.start([BINARY], name="DErerevov-second")
        self.assertEqual(second.wait(5), 0)
        wait_until(lambda: desk_a.windows(name=BAR, pid=apps[0].pid), 5, "session a's bar raised")
        self.assertEqual(desk_b.windows(name=BAR, pid=apps[1].pid), bar_b)
        for desk, app in zip(desks, apps):
            self.assertTrue(app.alive())
            self.assertEqual(len(desk.tray_icons()), 1)
            self.assertEqual(len(desk.windows(name=BAR)), 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
