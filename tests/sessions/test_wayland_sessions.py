#!/usr/bin/python3
"""The real DErerevov on Wayland compositors, natively and through XWayland,
each session with its own process tree and private buses (wayland_rig.py):
the program starts instead of aborting (on native Wayland it says once on
stderr why the bar cannot slide in from the edge), shows its bar under the
desktop entry's name where the table below records it for that compositor,
ends when another program takes the focus with the daily timer off (a
native Wayland program, and through XWayland also an X11 one), keeps the bar
when its own dialog closes, stays resident with the timer on (in the tray
where the session has one, else minimised), and a second start brings the
bar back. Screenshots and logs go to $RIG_ARTEFACTS/<case>/."""

import glob
import os
import sys
import unittest
from typing import Callable, NamedTuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_rig import write_settings  # noqa: E402
from wayland_rig import (KEEPS_FOCUS_FROM_UNMANAGED, KINDS, NO_FOCUS_AFTER_DIALOG, open_session,  # noqa: E402
                         unavailable, wait_until)

BINARY = os.environ["DEREREVOV_BINARY"]
FOCUS_CLIENT = os.environ["FOCUS_CLIENT"]
# The installed desktop entry's name, which the windows must carry.
ENTRIES = glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "*.desktop"))
APP_ID = os.path.basename(ENTRIES[0])[:-len(".desktop")] if len(ENTRIES) == 1 else sys.exit(f"one entry: {ENTRIES}")
BAR = (469, 69)
WIDTH, HEIGHT = 1024, 768
NATIVE_NOTE = "on native Wayland the compositor places every window"
ENTRY_TITLE = "Varnell Vuvuviro"  # the application's own window: its taskbar entry


# -- where the bar shows -------------------------------------------------------

def centred(bar, session):
    """the compositor floats the fixed-size bar and centres it (sway: in the area above swaybar)"""
    return bar.get("floating", True) and (abs(bar["x"] + bar["width"] // 2 - WIDTH // 2) <= 1 and
                                          abs(bar["y"] + bar["height"] // 2 - HEIGHT // 2) <= 16)


def below_weston_panel(bar, session):
    """weston's shell puts a new window where it likes, wholly below its 32-pixel panel"""
    return bar["x"] >= 0 and bar["y"] >= 32 and bar["x"] + bar["width"] <= WIDTH and bar["y"] + bar["height"] <= HEIGHT


def slid_in_above_bottom_edge(bar, session):
    """the compositor leaves the bar alone: it rests where its slide stops, at the bottom edge (no taskbar:
    the work area is the whole screen), 2 pixels in from the left, within one step of the target"""
    return bar["override_redirect"] and bar["x"] == 2 and HEIGHT - BAR[1] - 3 <= bar["y"] <= HEIGHT - BAR[1]


def managed_by_sway(bar, session):
    """sway's X window manager takes the focus back from any window it does not manage, so the bar is a
    managed one there: sway floats it and centres it, as natively"""
    managed = [w for w in session.toplevels() if w.get("x11_class") == APP_ID]
    return not bar["override_redirect"] and len(managed) == 1 and centred(managed[0], session)


def placed_by_weston(bar, session):
    """weston's X window manager takes the focus back from any window it does not manage, so the bar is a
    managed one there: weston places it as it places any new window, below its panel"""
    return not bar["override_redirect"] and below_weston_panel(bar, session)


def untold(bar, session):
    """mutter tells no client where its windows are: nothing to read back"""
    return True


# -- where the resident program is, without a tray host -------------------------

def in_the_tray(session, app):
    """swaybar hosts the program's StatusNotifierItem"""
    return any(f"-{app.pid}-" in item for item in session.status_notifier_items())


def minimised_toplevel(session, app):
    """its own window, minimised: the task manager's entry"""
    return [w for w in session.toplevels() if w["pid"] == app.pid and w["title"] == ENTRY_TITLE and w["minimized"]]


def iconic_x_window(session, app):
    """its own X window, iconic: the task manager's entry"""
    return [w for w in session.windows(pid=app.pid, name=f"^{ENTRY_TITLE}$", visible=False)
            if "Iconic" in session.prop(w, "WM_STATE")]


def mapped_x_window(session, app):
    """weston's X window manager shows a window that starts iconic as a normal one (1 x 1 pixels): weston has
    no task manager, and the window is what the user can switch to"""
    return session.windows(pid=app.pid, name=f"^{ENTRY_TITLE}$")


def minimised_out_of_sight(session, app):
    """its own window, minimised, which weston hides; weston has no task manager, so starting the program
    again is the way back"""
    return not [w for w in session.toplevels() if w["pid"] == app.pid]


def nothing_to_read(session, app):
    """the compositor lists no windows to a client: only the program still running shows it"""
    return True


class Case(NamedTuple):
    kind: str        # a compositor of the rig (wayland_rig.COMPOSITORS)
    xwayland: bool
    placement: Callable   # (bar, session) -> bool
    resident: Callable    # (session, app) -> truthy

    @property
    def quirks(self):
        return KINDS[self.kind].quirks

    @property
    def raise_focuses(self):
        """The bar brought back by a second start takes the focus."""
        return not (self.xwayland and KEEPS_FOCUS_FROM_UNMANAGED in self.quirks)

    @property
    def dialog_returns_focus(self):
        """When a dialog closes the focus goes back to the bar (elsewhere it
        waits for a click, and keys reach nothing until then)."""
        return NO_FOCUS_AFTER_DIALOG not in self.quirks


CASES = [
    Case("sway", False, centred, in_the_tray),
    Case("sway", True, managed_by_sway, in_the_tray),
    Case("weston", False, below_weston_panel, minimised_out_of_sight),
    Case("weston", True, placed_by_weston, mapped_x_window),
    Case("mutter", False, untold, nothing_to_read),
    Case("mutter", True, slid_in_above_bottom_edge, iconic_x_window),
    Case("kwin", False, centred, minimised_toplevel),
    Case("kwin", True, slid_in_above_bottom_edge, iconic_x_window),
]

SETTINGS = dict(noreset="1", forced="1", timerenabled="0", confirmdialog="1", time="00:00", action="0",
                hibernate="0", confirmtimer="1", autodisabletimer="0")


class WaylandSessions(unittest.TestCase):
    def open(self, c):
        reason = unavailable(c.kind)
        if reason:
            self.skipTest(reason)
        base = os.environ.get("RIG_ARTEFACTS", os.path.join(os.getcwd(), "rig-artefacts"))
        session = open_session(c.kind, os.path.join(base, self.id().split(".", 1)[-1]), xwayland=c.xwayland)
        session.__enter__()
        self.addCleanup(session.close)
        return session

    def seed(self, session, **changes):
        """Writes the program's settings as the session's user owns them."""
        write_settings(session.env["XDG_CONFIG_HOME"], dict(SETTINGS, **changes), owner=session.user)

    def start(self, session, name="DErerevov"):
        app = session.start([BINARY], name=name)
        self.addCleanup(app.end)
        return app

    def start_with_bar(self, session, c, name="DErerevov"):
        """Starts the program; gives it and its bar once shown (see bar)."""
        # Where the compositor lists no windows, another program that held
        # the focus and loses it to the bar tells that the bar is there.
        probe = self.take_focus(session) if not c.xwayland and session.toplevels() is None else None
        app = self.start(session, name)
        bar = self.bar(session, app, c)
        if probe:
            wait_until(lambda: self.alive_and(app, probe.log().split()[-1] == "inactive"), 20, "the bar with the focus")
        return app, bar

    def bar(self, session, app, c):
        """The bar once shown, as the compositor or the X server describes it
        (None where nothing tells); checks its size and name."""
        if c.xwayland:
            window = wait_until(lambda: self.alive_and(app, (session.windows(pid=app.pid, name="^DErerevov$")
                                                             or [None])[0]), 20, "the bar mapped through XWayland")
            self.assertEqual(session.prop_strings(window, "WM_CLASS"), ["DErerevov", APP_ID])
            bar = session.wait_at_rest(window, timeout=10)
        elif session.toplevels() is None:
            wait_until(lambda: self.alive_and(app, NATIVE_NOTE in app.log()), 20, "the program on native Wayland")
            return None
        else:
            bar = session.wait_toplevel(app_id=APP_ID, title="DErerevov", pid=app.pid, proc=app, timeout=20)
        self.assertEqual((bar["width"], bar["height"]), BAR, bar)
        return bar

    @staticmethod
    def alive_and(app, value):
        if not app.alive():
            raise AssertionError(f"DErerevov ended with {app.returncode}:\n{app.log()[-2000:]}")
        return value

    def bar_shown(self, session, app, c):
        if c.xwayland:
            return session.windows(pid=app.pid, name="^DErerevov$")
        return [w for w in session.toplevels() or [] if w["pid"] == app.pid and w["title"] == "DErerevov"]

    def take_focus(self, session, platform="wayland"):
        """Another program (natively, or an X11 one through XWayland) starts
        and gets the focus from the compositor, as a new window does."""
        self.others = getattr(self, "others", 0) + 1
        other = session.start([FOCUS_CLIENT], name=f"focus-client-{self.others}", env={"QT_QPA_PLATFORM": platform})
        self.addCleanup(other.end)
        wait_until(lambda: "active" in other.log().split(), 15, "the other program active")
        return other

    def check_own_dialogs_are_no_deactivation(self, session, app, c):
        """Settings opened with Alt+E and cancelled with Alt+C, the
        confirmation dialog opened with Alt+R and cancelled with Esc: the
        bar stays, and the program still counts as active."""
        shown = self.bar_shown(session, app, c)
        dialogs = (("alt+e", "Settings", "alt+c"), ("alt+r", "Varnell Vuvuviro - Confirm Action", "Escape"))
        for open_keys, title, close_keys in dialogs if c.dialog_returns_focus else dialogs[:1]:
            session.keys(open_keys)
            wait_until(lambda: self.alive_and(app, self.window_titled(session, app, title)), 10, f"the {title} dialog")
            session.keys(close_keys)
            wait_until(lambda: self.alive_and(app, not self.window_titled(session, app, title)), 10,
                       f"the {title} dialog closed")
            with self.assertRaises(TimeoutError, msg="closing our own dialog is no deactivation"):
                app.wait(timeout=1)
            self.assertEqual(self.bar_shown(session, app, c), shown)

    def window_titled(self, session, app, title):
        if session.xwayland:
            return session.windows(pid=app.pid, name=f"^{title}$")
        return [w for w in session.toplevels() if w["pid"] == app.pid and w["title"] == title]

    def run_compositor(self, c):
        session = self.open(c)
        self.seed(session)
        # Started, the bar shown where this compositor puts it.
        app, bar = self.start_with_bar(session, c)
        if bar is not None:
            self.assertTrue(c.placement(bar, session), f"{c.kind}: {c.placement.__doc__}; found: {bar}")
        if bar is not None and not (c.kind == "weston" and c.xwayland) and session.screenshot("bar"):
            # Listed before its first frame reaches the screen: wait for the
            # bar's navy frame.
            wait_until(lambda: session.pixel(session.screenshot("bar"), bar["x"], bar["y"] + 30) == (0, 0, 128), 5,
                       "the bar drawn on the screen")
        self.assertEqual(app.log().count(NATIVE_NOTE), 0 if c.xwayland else 1, app.log())
        # Another program takes the focus: with the timer off the bar goes
        # and the program ends.
        self.take_focus(session)
        self.assertEqual(app.wait(timeout=5), 0, app.log())
        if c.xwayland:
            # ... also when the other program is an X11 one.
            app, _ = self.start_with_bar(session, c)
            self.take_focus(session, "xcb")
            self.assertEqual(app.wait(timeout=5), 0, app.log())

        # With the timer on it stays resident, and a second start brings
        # the bar back.
        self.seed(session, timerenabled="1")
        app, _ = self.start_with_bar(session, c)
        other = self.take_focus(session)
        wait_until(lambda: self.alive_and(app, not self.bar_shown(session, app, c)), 5, "the bar hidden")
        with self.assertRaises(TimeoutError, msg="resident beyond the close timer"):
            app.wait(timeout=3)
        self.assertTrue(wait_until(lambda: c.resident(session, app), 5, c.resident.__doc__))
        if session.can_activate and c.resident is minimised_toplevel:
            # Restored from the task manager, the entry brings the bar back;
            # sent to the tray again, it is the entry again.
            session.activate(app.pid, ENTRY_TITLE)
            wait_until(lambda: self.alive_and(app, [w for w in self.bar_shown(session, app, c) if w["active"]]), 5,
                       "the bar back from the entry, with the focus")
            self.take_focus(session)
            wait_until(lambda: self.alive_and(app, not self.bar_shown(session, app, c)), 5, "the bar hidden")
            self.assertTrue(wait_until(lambda: c.resident(session, app), 5, c.resident.__doc__))
        second = self.start(session, name="DErerevov-second")
        self.assertEqual(second.wait(timeout=5), 0, second.log())
        if session.toplevels() is not None or c.xwayland:
            wait_until(lambda: self.alive_and(app, self.bar_shown(session, app, c)), 5, "the bar back")
        if not c.raise_focuses:
            return
        wait_until(lambda: other.log().split()[-1] == "inactive", 5, "the bar back with the focus")
        session.screenshot("raised")
        # Its own dialogs come and go without deactivating it.
        if session.can_type:
            self.check_own_dialogs_are_no_deactivation(session, app, c)
            if c.dialog_returns_focus:
                # Still active: the next program to take the focus sends it
                # back to the tray.
                self.take_focus(session)
                wait_until(lambda: self.alive_and(app, not self.bar_shown(session, app, c)), 5, "the bar hidden")
        self.assertTrue(app.alive(), app.log())


def _case(c):
    def test(self):
        self.run_compositor(c)
    test.__doc__ = (f"{c.kind} {'through XWayland' if c.xwayland else 'natively'}: {c.placement.__doc__}; "
                    f"resident without a tray: {c.resident.__doc__}")
    return test


# ctest runs this file once per compositor (RIG_COMPOSITOR), as it runs the
# desktop tests once per window manager.
for _c in CASES:
    if os.environ.get("RIG_COMPOSITOR", _c.kind) == _c.kind:
        setattr(WaylandSessions, f"test_{_c.kind}_{'xwayland' if _c.xwayland else 'native'}", _case(_c))


if __name__ == "__main__":
    unittest.main(verbosity=2)
