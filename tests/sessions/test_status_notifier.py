#!/usr/bin/python3
"""The StatusNotifierItem tray against real panels: xfce4-panel on X11 (it
draws the exported menu itself) and swaybar on native Wayland under sway (it
asks the item to show its own menu). The item is the layer's tray with the
program's tray menu (sni_tray_helper); everything it offers is read back
over D-Bus as a panel reads it, and the menu windows through the X server or
the compositor. Screenshots and logs go to $RIG_ARTEFACTS/<case>/."""

import os
import re
import sys
import unittest

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wayland_rig import open_session, wait_until  # noqa: E402

HELPER = os.environ["SNI_TRAY_HELPER"]
HINT = "Varnell Vuvuviro 1.21"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"
# The tray menu as a panel reads it: label ('_' marks the accelerator) or a
# separator, and the check mark where the item has one.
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
    """The helper's item as seen on the session bus."""

    def __init__(self, case, session, env=None):
        self.session = session
        self.proc = session.start([HELPER], name="sni_tray_helper", env=env)
        wait_until(lambda: self._alive_and("registered" in self.proc.log()), 15, "the item registered")
        services = [s for s in session.status_notifier_items() if f"-{self.proc.pid}-" in s]
        case.assertEqual(len(services), 1, session.status_notifier_items())
        self.service = services[0].split("/")[0]
        self.bus = session.session_bus.connection()

    def _alive_and(self, condition):
        if not self.proc.alive():
            raise RuntimeError(f"the tray helper ended with {self.proc.returncode}:\n{self.proc.log()}")
        return condition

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

    def wait_removed(self, timeout=1.5):
        """The watcher drops the item at once (well under the close timer's 2 s)."""
        wait_until(lambda: not any(self.service in s for s in self.session.status_notifier_items()), timeout,
                   "the item gone from the watcher")


class StatusNotifierCase(unittest.TestCase):
    def open(self, kind):
        base = os.environ.get("RIG_ARTEFACTS", os.path.join(os.getcwd(), "rig-artefacts"))
        session = open_session(kind, os.path.join(base, self.id().split(".", 1)[-1]))
        session.__enter__()
        self.addCleanup(session.close)
        return session


class OnXfcePanel(StatusNotifierCase):
    def setUp(self):
        self.session = self.open("xfce")
        self.tray = Tray(self, self.session)

    def popups(self, instance):
        """Mapped override-redirect windows of the given WM_CLASS instance."""
        found = []
        for line in self.session.x("xwininfo", "-root", "-children").splitlines():
            match = re.match(r"\s+(0x[0-9a-f]+) ", line)
            if not match:
                continue
            window = int(match.group(1), 16)
            classes = self.session.x_class(window)
            g = self.session.x_geometry(window)
            if classes[:1] == [instance] and g and g["mapped"] and g["override_redirect"]:
                found.append(g)
        return found

    def test_item_offers_hint_icon_and_the_menu_with_its_check_mark(self):
        t = self.tray
        self.assertEqual(t.prop("Title"), HINT)
        self.assertEqual(t.prop("ToolTip")[2], HINT)
        self.assertIn((32, 32), [(w, h) for w, h, _ in t.prop("IconPixmap")])
        self.assertTrue(all(len(data) == 4 * w * h for w, h, data in t.prop("IconPixmap")))
        self.assertTrue(t.prop("ItemIsMenu"))  # the menu opens on a left click too
        revision, items = t.menu_layout()
        self.assertEqual([(label, state) for _, label, state in items], MENU_ITEMS)
        # A panel showing the menu sees the check mark follow the item.
        t.click_item("_Timer active")
        wait_until(lambda: "clicked &Timer active" in t.proc.log(), 5, "the timer item chosen")
        newer, items = wait_until(lambda: (lambda r: r if r[0] > revision else None)(t.menu_layout()), 5,
                                  "the menu's new revision")
        self.assertEqual([state for _, label, state in items if label == "_Timer active"], [0])

    def test_activate_and_context_menu_open_the_menu_at_the_panels_point(self):
        for method, x, y in [("Activate", 300, 400), ("ContextMenu", 1000, 750), ("ContextMenu", 40, 20)]:
            with self.subTest(method=method, x=x, y=y):
                self.tray.call(method, x, y)
                menu = wait_until(lambda: (self.popups("sni_tray_helper") or [None])[0], 5, "the menu")
                self.assertTrue(menu["x"] - 2 <= x <= menu["x"] + menu["width"] + 2, menu)
                self.assertTrue(menu["y"] - 2 <= y <= menu["y"] + menu["height"] + 2, menu)
                if (x, y) == (300, 400):
                    self.assertEqual((menu["x"], menu["y"]), (x, y))
                    self.session.screenshot("menu-at-300-400")
                self.session.x("xdotool", "key", "Escape")
                wait_until(lambda: not self.popups("sni_tray_helper"), 5, "the menu closed")

    def test_panel_draws_the_menu_and_its_close_item_removes_the_icon_at_once(self):
        icons = [g for g in (self.session.x_geometry(w) for w in self.session.x_windows(name="^wrapper-2.0$"))
                 if g and g["mapped"] and g["y"] > 700]
        self.assertEqual(len(icons), 1, icons)
        icon = icons[0]
        self.session.x("xdotool", "mousemove", str(icon["x"] + icon["width"] // 2),
                       str(icon["y"] + icon["height"] // 2), "click", "1")
        menu = wait_until(lambda: (self.popups("wrapper-2.0") or [None])[0], 5, "the panel's menu")
        self.assertLess(abs(menu["x"] - icon["x"]), 50, (menu, icon))
        self.assertLessEqual(menu["y"] + menu["height"], icon["y"] + 2, (menu, icon))
        self.session.screenshot("panel-menu")
        self.session.x("xdotool", "key", "c")  # "_Close Program"
        self.tray.wait_removed()
        wait_until(lambda: "removed" in self.tray.proc.log(), 1, "the helper's item removed")


class OnSway(StatusNotifierCase):
    def test_swaybar_clicks_open_a_floating_menu_never_a_tiled_window(self):
        session = self.open("sway")
        tray = Tray(self, session, env={"QT_QPA_PLATFORM": "wayland"})
        for method in ("ContextMenu", "Activate"):
            with self.subTest(method=method):
                tray.call(method, 1000, 755)
                own = lambda: [w for w in session.toplevels() if w["pid"] == tray.proc.pid]  # noqa: E731
                menus = wait_until(own, 5, "the menu on screen")
                self.assertEqual([w["floating"] for w in menus], [True], menus)
        session.screenshot("menu")
        tray.click_item("_Close Program")
        tray.wait_removed()


if __name__ == "__main__":
    unittest.main(verbosity=2)
