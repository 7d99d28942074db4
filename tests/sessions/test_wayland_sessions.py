#!/usr/bin/python3
"""The real DErerevov on headless Wayland compositors, natively where no
XWayland is at hand and through XWayland where the compositor has it, each
session with its own process tree and private buses (wayland_rig.py): the
program starts instead of aborting, shows its bar under the desktop entry's
name, and the bar lands where the table below records for that compositor.
On native Wayland the program says once on stderr why the bar cannot slide
in from the screen edge. Screenshots and logs go to $RIG_ARTEFACTS/<case>/."""

import glob
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wayland_rig import open_session, wait_until  # noqa: E402

BINARY = os.environ["DEREREVOV_BINARY"]
# The installed desktop entry's name, which the windows must carry.
ENTRIES = glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "*.desktop"))
APP_ID = os.path.basename(ENTRIES[0])[:-len(".desktop")] if len(ENTRIES) == 1 else sys.exit(f"one entry: {ENTRIES}")
BAR = (469, 69)
WIDTH, HEIGHT = 1024, 768
NATIVE_NOTE = "on native Wayland the compositor places every window"


def centred_floating(bar, session):
    """sway makes a fixed-size window float and centres it on the output."""
    return bar.get("floating") and abs(bar["x"] + bar["width"] // 2 - WIDTH // 2) <= 1


def on_output_below_panel(bar, session):
    """weston's shell puts a new window where it likes, wholly below its 32-pixel panel."""
    return bar["x"] >= 0 and bar["y"] >= 32 and bar["x"] + bar["width"] <= WIDTH and bar["y"] + bar["height"] <= HEIGHT


def at_rest_above_bottom_edge(bar, session):
    """X11 through XWayland: the bar places itself; with no taskbar the work
    area is the whole screen, and the bar rests at its bottom edge, 2 pixels
    in from the left (the slide stops within one step of the target)."""
    return bar["x"] == 2 and HEIGHT - BAR[1] - 3 <= bar["y"] <= HEIGHT - BAR[1]


def centred_by_sway_over_x11(bar, session):
    """Through XWayland sway manages the bar like any X11 window and ignores
    where it puts itself: floating and centred, as natively."""
    managed = [w for w in session.toplevels() if w.get("x11_class") == APP_ID]
    return len(managed) == 1 and centred_floating(managed[0], session) and \
        (managed[0]["x"], managed[0]["y"]) == (bar["x"], bar["y"])


def unknown(bar, session):
    """mutter tells no client where its windows are: nothing to read back;
    the program only has to keep running."""
    return True


def placed_by_weston_xwm(bar, session):
    """weston's X window manager ignores where the bar puts itself: it frames
    the window (shadow included) and shows the bar at (64, 64) of the output,
    which is (32, 32) of the X root inside that frame."""
    return (bar["x"], bar["y"]) == (32, 32)


# compositor, through XWayland, what the bar does there
CASES = [
    ("sway", False, centred_floating),
    ("sway", True, centred_by_sway_over_x11),
    ("mutter", False, unknown),
    ("weston", False, on_output_below_panel),
    ("weston", True, placed_by_weston_xwm),
    ("mutter", True, at_rest_above_bottom_edge),
]


class WaylandSessions(unittest.TestCase):
    def session(self, kind, xwayland):
        base = os.environ.get("RIG_ARTEFACTS", os.path.join(os.getcwd(), "rig-artefacts"))
        session = open_session(kind, os.path.join(base, self.id().split(".", 1)[-1]), xwayland=xwayland)
        session.__enter__()
        self.addCleanup(session.close)
        return session

    def check_native(self, session, placement):
        app = session.start([BINARY], name="DErerevov")
        if session.toplevels() is None:
            wait_until(lambda: NATIVE_NOTE in app.log() or not app.alive(), 20, "the program on native Wayland")
            with self.assertRaises(TimeoutError, msg=app.log()):
                app.wait(timeout=1)  # an abort comes at once
            self.assertEqual(app.log().count(NATIVE_NOTE), 1, app.log())
            return
        bar = session.wait_toplevel(app_id=APP_ID, title="DErerevov", pid=app.pid, proc=app, timeout=20)
        self.assertEqual((bar["width"], bar["height"]), BAR, bar)
        self.assertTrue(placement(bar, session), f"{session.kind}: {placement.__doc__} Found: {bar}")
        if session.screenshot("bar"):
            # The window is listed before its first frame reaches the screen.
            navy = (0, 0, 128)  # the bar's frame
            wait_until(lambda: session.pixel(session.screenshot("bar"), bar["x"], bar["y"] + 30) == navy, 5,
                       "the bar drawn on the screen")
        self.assertTrue(app.alive(), app.log())
        self.assertEqual(app.log().count(NATIVE_NOTE), 1, app.log())

    def check_through_xwayland(self, session, placement):
        app = session.start([BINARY], name="DErerevov")

        def bar_window():
            for window in session.x_windows(pid=app.pid, name="^DErerevov$"):
                geometry = session.x_geometry(window)
                if geometry and geometry["mapped"]:
                    return window
            return None
        window = wait_until(bar_window, 20, "the bar mapped through XWayland")
        self.assertEqual(session.x_class(window), ["DErerevov", APP_ID])
        g = wait_until(self._steady(session, window), 10, "the bar at rest")
        self.assertEqual((g["width"], g["height"]), BAR, g)
        self.assertTrue(placement(g, session), f"{session.kind}: {placement.__doc__} Found: {g}")
        self.assertTrue(app.alive(), app.log())
        self.assertNotIn(NATIVE_NOTE, app.log())

    @staticmethod
    def _steady(session, window, steady=0.3):
        """A poll that gives the geometry once it has not changed for `steady` seconds."""
        state = {"last": None, "since": None}

        def poll():
            now = session.x_geometry(window)
            if now != state["last"] or not (now and now["mapped"]):
                state["last"], state["since"] = now, time.monotonic()
                return None
            return now if time.monotonic() - state["since"] >= steady else None
        return poll


def _case(kind, xwayland, placement):
    def test(self):
        session = self.session(kind, xwayland)
        if xwayland:
            self.check_through_xwayland(session, placement)
        else:
            self.check_native(session, placement)
    test.__doc__ = f"{kind} {'through XWayland' if xwayland else 'without XWayland'}: {placement.__doc__}"
    return test


for _kind, _xwayland, _placement in CASES:
    setattr(WaylandSessions, f"test_{_kind}_{'xwayland' if _xwayland else 'native'}",
            _case(_kind, _xwayland, _placement))


if __name__ == "__main__":
    unittest.main(verbosity=2)
