#!/usr/bin/python3
"""The real DErerevov on a virtual desktop, under the window manager that
RIG_WM names (ctest runs this file once per window manager): the bar's
slides, its dialogs and the focus, the windows' hints, the tray icon, menu
and lifetime, the daily timer and one exit action, checked through X
properties, the X server's own events and the mock logind's calls."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_rig import (OFFERS_MINIMIZE_ON_DIALOGS, DesktopTestCase, read_setting, wait_until,  # noqa: E402
                         write_settings)

BINARY = os.environ["DEREREVOV_BINARY"]
BAR_WIDTH, BAR_HEIGHT = 469, 69
BAR = "^DErerevov$"
CONFIRM = "^Varnell Vuvuviro - Confirm Action$"
SETTINGS = "^Settings$"
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

# Centres of the controls, in client coordinates of their window.
BAR_BUTTONS = {"reboot": (38, 34), "vuvuviro": (118, 34), "lock": (278, 34), "settings": (430, 34)}
CONFIRM_OK, CONFIRM_CANCEL = (192, 219), (311, 219)
SETTINGS_OK, SETTINGS_CANCEL = (256, 328), (376, 328)

# mutter keeps a dialog whose parent it does not manage in its own window
# list and does not put _NET_WM_STATE_SKIP_TASKBAR on it, even when asked.
DIALOG_SKIP_TASKBAR_DROPPED = {"mutter"}
# kwin offers minimise on a dialog transient for the window group.
MINIMIZE_OFFERED = {"kwin_x11"}

SETTINGS_VALUES = dict(noreset="1", forced="1", timerenabled="0", confirmdialog="0", time="00:00", action="0",
                       hibernate="0", confirmtimer="1", autodisabletimer="0")


def slide_paths(screen, workarea, width=BAR_WIDTH, height=BAR_HEIGHT):
    """The bar's positions during its slide-in and slide-out, worked out from
    the taskbar's edge as the program's table and stop rule have it: every
    position after the first is one step on, the last is the first that
    reaches the target."""
    SW, SH = screen
    L, T, WW, WH = workarea
    if L == 0 and T == 0 and WW == SW:
        hidden, shown, step = (2, SH), (2, WH - height), (0, 4)
    elif L == 0 and T != 0:
        hidden, shown, step = (0, -height), (0, T - 1), (0, -4)
    elif L != 0 and T == 0:
        hidden, shown, step = (-width, 0), (L, 0), (-8, 0)
    else:
        hidden, shown, step = (SW, 0), (WW - width, 0), (8, 0)

    def run(start, target, dx, dy):
        path = [start]
        x, y = start
        while not ((dy > 0 and y >= target[1]) or (dx > 0 and x >= target[0]) or
                   (dy < 0 and y <= target[1]) or (dx < 0 and x <= target[0])):
            x, y = x + dx, y + dy
            path.append((x, y))
        return path
    return run(hidden, shown, -step[0], -step[1]), run(shown, hidden, step[0], step[1])


class UtilityCase(DesktopTestCase):
    def seed(self, **changes):
        write_settings(self.desk.env["XDG_CONFIG_HOME"], dict(SETTINGS_VALUES, **changes))

    def stored(self, name):
        return read_setting(self.desk.env["XDG_CONFIG_HOME"], name)

    def start_utility(self, env=None):
        app = self.desk.start([BINARY], name="DErerevov", env=env)
        bar = self.wait_for_the_bar(app)
        geometry = self.desk.wait_at_rest(bar, timeout=20)
        icon = None
        if self.desk.tray:
            icon = wait_until(lambda: self.desk.tray_icons() or None, 10, "the tray icon embedded")[0]
        return app, bar, geometry, icon

    def wait_for_the_bar(self, app):
        def shown():
            if not app.alive():
                raise AssertionError(f"DErerevov ended at start with status {app.returncode}: a copy run by "
                                     "another test of this user on this machine counts as the first copy")
            return (self.desk.windows(name=BAR, pid=app.pid) or [None])[0]
        return wait_until(shown, 20, "the bar")

    def bar_visible(self, app):
        return bool(self.desk.windows(name=BAR, pid=app.pid, visible=True))

    def press(self, bar, button):
        self.desk.click_window(bar, *BAR_BUTTONS[button])

    def open_dialog(self, app, title, how):
        how()
        dialog = self.desk.wait_window(name=title, pid=app.pid, timeout=10)
        self.desk.wait_at_rest(dialog)
        return dialog

    def menu_open(self, app):
        """The program's popup menu: a mapped override-redirect window that
        is neither the bar nor the tray icon."""
        skip = set(self.desk.tray_icons()) | set(self.desk.windows(name=BAR, pid=app.pid))
        for w in self.desk.windows(pid=app.pid, visible=True):
            if w not in skip and "Override Redirect State: yes" in self.desk.x("xwininfo", "-id", str(w), check=False):
                return w
        return None

    def open_menu(self, app, icon, button):
        self.desk.click_window(icon, 8, 8, button=button)
        return wait_until(lambda: self.menu_open(app), 5, "the tray menu")

    def focus_elsewhere(self):
        """Another application takes the focus: an xterm, activated as a
        taskbar would (the window manager's client, not xterm's inner window)."""
        term = self.desk.start(["xterm", "-name", "otherapp", "-geometry", "40x5+300+200"], name="xterm")
        window = wait_until(lambda: [w for w in self.desk.client_list()
                                     if "otherapp" in self.desk.prop_strings(w, "WM_CLASS")], 10, "the xterm managed")[0]
        self.desk.activate(window)
        return term

    def assert_bar_has_the_focus(self, app, bar, rest):
        wait_until(lambda: self.desk.focused_window() == bar, 5, "the focus back on the bar")
        self.assertTrue(app.alive())
        self.assertEqual(self.desk.geometry(bar), rest)

    # The daily timer on a shifted wall clock: the program starts a few
    # seconds before the chosen minute.
    def start_before_the_minute(self, lead=3, **changes):
        self.seed(**dict(dict(timerenabled="1", time="22:30", action="1", confirmtimer="1", forced="1"), **changes))
        env = {"LD_PRELOAD": FAKETIME, "FAKETIME": f"@2026-12-11 22:29:{60 - lead:02d}",
               "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
        app = self.desk.start([BINARY], name="DErerevov", env=env)
        bar = self.wait_for_the_bar(app)
        self.desk.logind.clear_calls()
        return app, bar

    def power_offs(self):
        return [c for c in self.desk.logind.calls() if c[0] in ("PowerOff", "Reboot")]

    def power_calls(self):
        return [c for c in self.desk.logind.calls() if not c[0].startswith(("Can", "List", "Get", "Inhibit"))]


class Slides(UtilityCase):
    """The bar's path, read from the X server's ConfigureNotify events: it
    starts fully off screen, moves by the step on every tick and never
    back, stops where the table and the stop rule put it, and the slide-out
    reaches the hidden position and ends the program there."""

    def desktop_options(self):
        edge = self._testMethodName.rpartition("_")[2]
        return {"tray": edge != "nostrut", "tray_edge": "bottom" if edge == "nostrut" else edge}

    def check_slides(self):
        slide_in, slide_out = slide_paths(self.desk.size, self.desk.workarea())
        with self.desk.record_windows() as events:
            app, bar, rest, icon = self.start_utility()
            self.assertEqual(events.path_of(bar), slide_in)
            self.assertEqual((rest["x"], rest["y"]), slide_in[-1])
            self.assertEqual(self.desk.focused_window(), bar, "the bar takes the focus on its way in")
            self.desk.screenshot("bar-at-rest")
            self.focus_elsewhere()
            self.assertEqual(app.wait(timeout=5), 0)
            # The slide-out starts from the shown position, where a slide-in
            # may already have stopped.
            self.assertEqual(events.path_of(bar), slide_in + slide_out[slide_out[0] == slide_in[-1]:])
            # Ended by the slide-out's end, not by CloseTimer: the bar went
            # away at the hidden position.
            kinds = [kind for kind, _ in events.events(bar)]
            self.assertIn(kinds[-1], ("UnmapNotify", "DestroyNotify"))

    def test_slide_bottom(self):
        self.check_slides()

    def test_slide_top(self):
        self.check_slides()

    def test_slide_left(self):
        self.check_slides()

    def test_slide_right(self):
        self.check_slides()

    def test_slide_nostrut(self):
        self.check_slides()


class Dialogs(UtilityCase):
    def test_closing_a_dialog_leaves_the_bar_in_view_with_the_focus(self):
        self.seed(confirmdialog="1")
        desk = self.desk
        with desk.record_windows() as events:
            app, bar, rest, icon = self.start_utility()
            resting = len(events.path_of(bar))
            ways = {
                "Cancel": lambda d: desk.click_window(d, *CONFIRM_CANCEL),
                "Esc": lambda d: desk.key("Escape"),
                # What the close box does: the window manager asks the
                # program to close the window.
                "close box": lambda d: desk.x("wmctrl", "-i", "-c", hex(d)),
            }
            for way, close in ways.items():
                with self.subTest(way):
                    dialog = self.open_dialog(app, CONFIRM, lambda: self.press(bar, "reboot"))
                    if way == "Cancel":
                        desk.screenshot("confirmation-dialog")
                    close(dialog)
                    desk.wait_no_window(name=CONFIRM, pid=app.pid)
                    self.assert_bar_has_the_focus(app, bar, rest)
            for way, button in (("Cancel", SETTINGS_CANCEL), ("OK", SETTINGS_OK)):
                with self.subTest(f"settings {way}"):
                    dialog = self.open_dialog(app, SETTINGS, lambda: self.press(bar, "settings"))
                    if way == "Cancel":
                        desk.screenshot("settings-dialog")
                    desk.click_window(dialog, *button)
                    desk.wait_no_window(name=SETTINGS, pid=app.pid)
                    self.assert_bar_has_the_focus(app, bar, rest)
            # Another action then works, confirmed with Ok.
            desk.logind.clear_calls()
            dialog = self.open_dialog(app, CONFIRM, lambda: self.press(bar, "lock"))
            desk.click_window(dialog, *CONFIRM_OK)
            wait_until(lambda: self.power_calls() or None, 5, "the lock on the mock")
            self.assertEqual([c[0] for c in self.power_calls()], ["LockSession"])
            # All along the bar neither moved nor went away.
            self.assertEqual(len(events.path_of(bar)), resting)
            self.assertEqual([k for k, _ in events.events(bar) if k in ("UnmapNotify", "DestroyNotify")], [])
            self.assertTrue(app.alive())

    def test_window_types_allowed_actions_and_no_taskbar_entry(self):
        self.seed(confirmdialog="1")
        desk = self.desk
        app, bar, rest, icon = self.start_utility()
        self.assertIn("Override Redirect State: yes", desk.x("xwininfo", "-id", str(bar)))
        self.assertNotIn(bar, desk.client_list(), "the window manager leaves the bar alone")
        wm = desk.wm.name
        minimize_offered = OFFERS_MINIMIZE_ON_DIALOGS in desk.wm.quirks or wm in MINIMIZE_OFFERED
        # Keyboard accelerators open both dialogs: Alt+R (Reboot), Alt+E (Settings).
        for title, keys, cancel in ((CONFIRM, "alt+r", CONFIRM_CANCEL), (SETTINGS, "alt+e", SETTINGS_CANCEL)):
            with self.subTest(title):
                dialog = self.open_dialog(app, title, lambda: desk.key(keys))
                self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", desk.prop(dialog, "_NET_WM_WINDOW_TYPE"))
                leader = desk.window_ids(dialog, "WM_CLIENT_LEADER")
                self.assertEqual(desk.window_ids(dialog, "WM_TRANSIENT_FOR"), leader, "transient for the group")
                motif = [int(v, 16) for v in desk.prop_value(dialog, "_MOTIF_WM_HINTS").split(",")]
                self.assertEqual(motif[1], 0x24, "functions: move and close only")
                self.assertEqual(motif[2] & (4 | 32 | 64), 0, "no resize handles, no minimise or maximise box")
                actions = desk.prop_value(dialog, "_NET_WM_ALLOWED_ACTIONS")
                for action in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"):
                    self.assertNotIn(action, actions)
                self.assertEqual("_NET_WM_ACTION_MINIMIZE" in actions, minimize_offered, actions)
                # Minimised anyway (a click on the box where it is offered, a
                # key or a tool elsewhere), the dialog comes straight back.
                desk.x("xdotool", "windowminimize", str(dialog))
                wait_until(lambda: "Normal" in desk.prop(dialog, "WM_STATE")
                           and (desk.geometry(dialog) or {}).get("mapped"), 5, "the dialog back in view")
                ours = [w for w in desk.client_list() if desk.windows(pid=app.pid, visible=False).count(w)]
                self.assertEqual(ours, [dialog])
                state = desk.net_wm_state(dialog)
                if wm in DIALOG_SKIP_TASKBAR_DROPPED:
                    self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", state, "mutter has changed: drop the exception")
                else:
                    self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
                desk.click_window(dialog, *cancel)
                desk.wait_no_window(name=title, pid=app.pid)
                self.assert_bar_has_the_focus(app, bar, rest)


class TrayAndLifetime(UtilityCase):
    def test_focus_elsewhere_with_timer_off_ends_the_program(self):
        app, bar, g, icon = self.start_utility()
        self.focus_elsewhere()
        self.assertEqual(app.wait(timeout=3), 0)

    def test_focus_elsewhere_with_timer_on_stays_in_the_tray(self):
        self.seed(timerenabled="1")
        app, bar, g, icon = self.start_utility()
        self.focus_elsewhere()
        wait_until(lambda: not self.bar_visible(app), 5, "the bar hidden")
        self.assertEqual([w for w in self.desk.client_list() if w in self.desk.windows(pid=app.pid, visible=False)],
                         [], "the tray icon stands for the program: no taskbar entry")
        time.sleep(3)  # longer than the close timer: the program must stay
        self.assertTrue(app.alive())
        self.open_menu(app, icon, 3)
        self.desk.key("s")
        wait_until(lambda: self.bar_visible(app), 5, "the bar back")
        self.desk.wait_at_rest(bar)

    def test_left_and_right_click_open_the_menu_and_close_ends(self):
        app, bar, g, icon = self.start_utility()
        self.open_menu(app, icon, 1)
        self.desk.key("Escape")
        wait_until(lambda: not self.menu_open(app), 5, "the menu closed")
        self.open_menu(app, icon, 3)
        self.desk.screenshot("menu")
        chosen = time.monotonic()
        self.desk.key("c")
        wait_until(lambda: not self.desk.tray_icons(), 1, "the tray icon removed at once")
        self.assertEqual(app.wait(timeout=5), 0)
        self.assertLess(time.monotonic() - chosen, 3.5)

    def test_timer_item_while_resident_stores_off_and_ends(self):
        self.seed(timerenabled="1")
        app, bar, g, icon = self.start_utility()
        self.focus_elsewhere()
        wait_until(lambda: not self.bar_visible(app), 5, "the bar hidden")
        self.open_menu(app, icon, 3)
        chosen = time.monotonic()
        self.desk.key("t")
        wait_until(lambda: self.stored("timerenabled") == "0", 3, "the timer stored as off")
        self.assertEqual(app.wait(timeout=5), 0)
        self.assertGreater(time.monotonic() - chosen, 1.5)

    def test_second_start_raises_the_first(self):
        self.seed(timerenabled="1")
        app, bar, g, icon = self.start_utility()
        self.focus_elsewhere()
        wait_until(lambda: not self.bar_visible(app), 5, "the bar hidden")
        second = self.desk.start([BINARY], name="DErerevov-second")
        self.assertEqual(second.wait(timeout=5), 0)
        wait_until(lambda: self.bar_visible(app), 5, "the first copy's bar raised")
        self.assertEqual(len(self.desk.windows(name=BAR, visible=True)), 1)
        self.assertEqual(len(self.desk.tray_icons()), 1)


class Actions(UtilityCase):
    def test_vuvuviro_button_makes_one_forced_power_off(self):
        app, bar, g, icon = self.start_utility()
        # The start does not wait for the system bus: the first action
        # connects.
        self.assertNotIn(app.pid, self.desk.system_bus.connected_pids())
        self.desk.logind.clear_calls()
        self.press(bar, "vuvuviro")
        wait_until(lambda: self.desk.logind.calls() or None, 5, "a call on the mock")
        time.sleep(0.5)
        self.assertEqual(self.power_calls(), [("PowerOff", [True])])

    def test_normal_power_off_respects_a_block_inhibitor(self):
        self.seed(forced="0")
        app, bar, g, icon = self.start_utility()
        self.desk.logind.inhibit("shutdown", mode="block")
        self.desk.logind.clear_calls()
        self.press(bar, "vuvuviro")
        wait_until(lambda: any(c[0] == "ListInhibitors" for c in self.desk.logind.calls()) or None, 5,
                   "the inhibitor check")
        time.sleep(0.5)
        self.assertFalse([c for c in self.desk.logind.calls() if c[0] in ("PowerOff", "Reboot")])

    def test_daily_timer_confirmation_cancelled_with_escape(self):
        app, bar = self.start_before_the_minute()
        dialog = self.desk.wait_window(name=CONFIRM, pid=app.pid, timeout=15)
        self.desk.screenshot("confirmation")
        self.desk.activate(dialog)
        self.desk.key("Escape")
        self.desk.wait_no_window(name=CONFIRM, pid=app.pid, timeout=5)
        time.sleep(1)
        self.assertEqual(self.power_offs(), [])
        self.assertTrue(app.alive())

    def test_daily_timer_countdown_runs_out_and_acts_once(self):
        app, bar = self.start_before_the_minute()
        self.desk.wait_window(name=CONFIRM, pid=app.pid, timeout=15)
        self.desk.wait_no_window(name=CONFIRM, pid=app.pid, timeout=20)
        wait_until(lambda: self.power_offs() or None, 5, "the power-off on the mock")
        time.sleep(1.5)  # the rest of the matching second and more
        self.assertEqual(self.power_offs(), [("PowerOff", [True])])


class NoTrayHost(UtilityCase):
    """No tray host at all (a bare window manager, GNOME without an
    extension, a panel that crashed): with the timer on, deactivation
    minimises the program to a taskbar entry of its own, from which it comes
    back, and the daily timer still acts."""

    tray = False

    def test_resident_in_the_taskbar_and_the_daily_timer_fires(self):
        # Lock (stored action 5) at 22:30, no countdown.
        app, bar = self.start_before_the_minute(lead=12, action="5", confirmtimer="0")
        self.desk.wait_at_rest(bar)
        self.focus_elsewhere()
        wait_until(lambda: not self.bar_visible(app), 5, "the bar hidden")
        entries = wait_until(lambda: [w for w in self.desk.client_list()
                                      if w in self.desk.windows(pid=app.pid, visible=False)], 5, "a taskbar entry")
        self.assertEqual(len(entries), 1)
        entry = entries[0]
        self.assertEqual(self.desk.prop_strings(entry, "WM_NAME"), ["Varnell Vuvuviro"])
        state = self.desk.net_wm_state(entry)
        self.assertIn("_NET_WM_STATE_HIDDEN", state)
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.desk.screenshot("taskbar-entry")
        wait_until(lambda: [c for c in self.desk.logind.calls() if c[0] == "LockSession"] or None, 20,
                   "the daily timer's lock on the mock")
        self.assertTrue(app.alive())
        # The entry brings the bar back, as the tray's "Show" item does. (It
        # is gone at once, so no waiting for it to be active.)
        self.desk.x("xdotool", "windowactivate", str(entry))
        wait_until(lambda: self.bar_visible(app), 5, "the bar back")
        self.desk.wait_at_rest(bar)
        wait_until(lambda: entry not in self.desk.client_list(), 5, "the taskbar entry gone")


if __name__ == "__main__":
    unittest.main(verbosity=2)
