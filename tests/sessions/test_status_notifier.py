#!/usr/bin/python3
"""The real DErerevov's tray icon as a StatusNotifierItem against real
panels: xfce4-panel on X11 (it draws the exported menu itself) and swaybar on
native Wayland under sway (it asks the item to show its own menu).
Everything the item offers is read back over D-Bus as a panel reads it, and
the menu windows through the X server or the compositor. Screenshots and
logs go to $RIG_ARTEFACTS/<case>/."""

import os
import sys
import time
import unittest

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_rig import read_setting, write_settings  # noqa: E402
from wayland_rig import open_session, unavailable, wait_until  # noqa: E402

BINARY = os.environ["DEREREVOV_BINARY"]
FOCUS_CLIENT = os.environ["FOCUS_CLIENT"]
HINT = "Varnell Vuvuviro 1.21"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"
SETTINGS = dict(noreset="1", forced="1", timerenabled="1", confirmdialog="1", time="00:00", action="0",
                hibernate="0", confirmtimer="1", autodisabletimer="0")
# The tray menu as a panel reads it: label ('_' marks the accelerator) or a
# separator, and the check mark where the item has one (the timer is on).
MENU_ITEMS = [("_Show Vuvuviromenu", None), ("Show S_ettings", None), ("-", None), ("_Timer active", 1),
              ("-", None), ("_Close Program", None)]


def plain(value):
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath)):
        return str(value)
    if isinstance(value, (dbus.Int32, dbus.UInt32, dbus.Int64, dbus.Byte)):
        return int(value)
    if isinstance(value, (dbus.Array, list)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Struct, tuple)):
        return tuple(plain(v) for v in value)
    if isinstance(value, dbus.Dictionary):
        return {str(k): plain(v) for k, v in value.items()}
    return value


class Tray:
    """The program, started with the daily timer on, and its item as seen on
    the session bus."""

    def __init__(self, case, session):
        self.case = case
        self.session = session
        write_settings(session.env["XDG_CONFIG_HOME"], SETTINGS, owner=session.user)
        self.proc = session.start([BINARY], name="DErerevov")
        case.addCleanup(self.proc.end)

        def registered():
            if not self.proc.alive():
                raise AssertionError(f"DErerevov ended with {self.proc.returncode}:\n{self.proc.log()}")
            return [s for s in session.status_notifier_items() if f"-{self.proc.pid}-" in s]
        services = wait_until(registered, 15, "the item registered")
        case.assertEqual(len(services), 1, session.status_notifier_items())
        self.service = services[0].split("/")[0]
        self.bus = session.session_bus.connection()

    def prop(self, name):
        return plain(self.bus.call_blocking(self.service, "/StatusNotifierItem", PROPERTIES, "Get", "ss",
                                            (ITEM, name)))

    def call(self, method, x, y):
        self.bus.call_blocking(self.service, "/StatusNotifierItem", ITEM, method, "ii", (x, y))

    def menu_layout(self):
        """(revision, [(id, label or '-', toggle-state or None)])."""
        revision, (_, _, children) = plain(self.bus.call_blocking(
            self.service, self.prop("Menu"), MENU, "GetLayout", "iias", (0, -1, [])))
        items = [(item_id, "-" if props.get("type") == "separator" else props.get("label"),
                  props.get("toggle-state") if props.get("toggle-type") == "checkmark" else None)
                 for item_id, props, _ in children]
        return revision, items

    def click_item(self, label):
        item_id = next(i for i, text, _ in self.menu_layout()[1] if text == label)
        self.bus.call_blocking(self.service, self.prop("Menu"), MENU, "Event", "isvu",
                               (item_id, "clicked", dbus.String("", variant_level=1), 0))

    def check_close_removes_the_item_at_once(self, close):
        """"&Close Program" takes the item off the watcher at once (well under
        the close timer's 2 s), and the program ends soon after."""
        close()
        chosen = time.monotonic()
        wait_until(lambda: not any(self.service in s for s in self.session.status_notifier_items()), 1.5,
                   "the item gone from the watcher")
        self.proc.wait(timeout=5)
        self.case.assertLess(time.monotonic() - chosen, 3.5)


class StatusNotifierCase(unittest.TestCase):
    def open(self, kind):
        reason = unavailable(kind)
        if reason:
            self.skipTest(reason)
        base = os.environ.get("RIG_ARTEFACTS", os.path.join(os.getcwd(), "rig-artefacts"))
        session = open_session(kind, os.path.join(base, self.id().split(".", 1)[-1]))
        session.__enter__()
        self.addCleanup(session.close)
        return session


class OnXfcePanel(StatusNotifierCase):
    def setUp(self):
        self.session = self.open("xfce")
        self.tray = Tray(self, self.session)

    def popups(self):
        """The program's mapped override-redirect windows other than the bar: its menu."""
        return [g for g in map(self.session.geometry, self.session.windows(pid=self.tray.proc.pid))
                if g and g["override_redirect"] and (g["width"], g["height"]) != (469, 69)]

    def test_item_offers_hint_icon_and_the_menu_with_its_check_mark(self):
        t = self.tray
        self.assertEqual(t.prop("Title"), HINT)
        self.assertEqual(t.prop("ToolTip")[2], HINT)
        self.assertEqual(t.prop("Id"), "com.varnell.Vuvuviro")
        self.assertIn((32, 32), [(w, h) for w, h, _ in t.prop("IconPixmap")])
        self.assertTrue(all(len(data) == 4 * w * h for w, h, data in t.prop("IconPixmap")))
        self.assertTrue(t.prop("ItemIsMenu"))  # the menu opens on a left click too
        revision, items = t.menu_layout()
        self.assertEqual([(label, state) for _, label, state in items], MENU_ITEMS)
        # The timer item switches the daily timer off; the check mark follows.
        t.click_item("_Timer active")
        wait_until(lambda: read_setting(self.session.env["XDG_CONFIG_HOME"], "timerenabled") == "0", 5,
                   "the timer stored as off")
        newer, items = wait_until(lambda: (lambda r: r if r[0] > revision else None)(t.menu_layout()), 5,
                                  "the menu's new revision")
        self.assertEqual([state for _, label, state in items if label == "_Timer active"], [0])

    def test_activate_and_context_menu_open_the_menu_at_the_panels_point(self):
        for method, x, y in [("Activate", 300, 400), ("ContextMenu", 1000, 750), ("ContextMenu", 40, 20)]:
            with self.subTest(method=method, x=x, y=y):
                self.tray.call(method, x, y)
                menu = wait_until(lambda: (self.popups() or [None])[0], 5, "the menu")
                self.assertTrue(menu["x"] - 2 <= x <= menu["x"] + menu["width"] + 2, menu)
                self.assertTrue(menu["y"] - 2 <= y <= menu["y"] + menu["height"] + 2, menu)
                if (x, y) == (300, 400):
                    self.assertEqual((menu["x"], menu["y"]), (x, y))
                    self.session.screenshot("menu-at-300-400")
                self.session.x("xdotool", "key", "Escape")
                wait_until(lambda: not self.popups(), 5, "the menu closed")
        self.assertTrue(self.tray.proc.alive())

    def test_panel_draws_the_menu_and_its_close_item_removes_the_icon_at_once(self):
        icons = [g for g in map(self.session.geometry, self.session.windows(name="^wrapper-2.0$"))
                 if g and g["y"] > 700]
        self.assertEqual(len(icons), 1, icons)
        icon = icons[0]
        self.session.x("xdotool", "mousemove", str(icon["x"] + icon["width"] // 2),
                       str(icon["y"] + icon["height"] // 2), "click", "1")
        menu = wait_until(lambda: [g for g in map(self.session.geometry, self.session.windows(cls="^wrapper-2.0$"))
                                   if g and g["override_redirect"]], 5, "the panel's menu")[0]
        # Above the icon, over its column.
        self.assertTrue(menu["x"] <= icon["x"] + icon["width"] and icon["x"] <= menu["x"] + menu["width"], (menu, icon))
        self.assertLessEqual(menu["y"] + menu["height"], icon["y"] + 2, (menu, icon))
        self.session.screenshot("panel-menu")
        self.tray.check_close_removes_the_item_at_once(lambda: self.session.x("xdotool", "key", "c"))


class OnSway(StatusNotifierCase):
    def test_swaybar_clicks_open_the_menu_as_a_popup_or_floating_never_tiled(self):
        """With the bar shown and with the program resident in the tray.
        Native Wayland gives a client no screen coordinates: once the user
        has typed or clicked into the program, the menu is a popup on its
        window that sway slides into the screen, which puts it at the
        panel's corner; before that (the panel's click gives the program no
        input of its own to attach a popup to) it is a window of its own,
        floating (sway centres it), never tiled over the screen."""
        session = self.open("sway")
        tray = Tray(self, session)
        pid = tray.proc.pid
        own = lambda: [w for w in session.toplevels() if w["pid"] == pid]  # noqa: E731
        menus = lambda: [w for w in own() if w["title"] != "DErerevov"]  # noqa: E731
        x, y = 1000, 740  # on swaybar's icon, at the bottom right

        def menu_on_screen():
            if menus():
                return "window"
            r, g, b = session.pixel(session.screenshot("menu"), x, y)
            return "popup" if min(r, g, b) > 200 else None  # the menu's light face, not the dark desktop

        wait_until(lambda: [w for w in own() if w["title"] == "DErerevov"], 10, "the bar")
        seen = []
        for state in ("bar shown", "resident"):
            if state == "resident":
                other = session.start([FOCUS_CLIENT], name="focus-client", env={"QT_QPA_PLATFORM": "wayland"})
                self.addCleanup(other.end)
                wait_until(lambda: not own(), 5, "the bar in the tray")
            for method in ("ContextMenu", "Activate"):
                with self.subTest(state=state, method=method):
                    tray.call(method, x, y)
                    seen.append(wait_until(menu_on_screen, 5, "the menu"))
                    self.assertEqual([w["floating"] for w in menus()], [True] if seen[-1] == "window" else [])
                    session.screenshot(f"menu-{state.replace(' ', '-')}-{method}")
                    session.keys("Escape")
                    wait_until(lambda: not menu_on_screen(), 5, "the menu closed")
        self.assertIn("popup", seen)
        tray.check_close_removes_the_item_at_once(lambda: tray.click_item("_Close Program"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
