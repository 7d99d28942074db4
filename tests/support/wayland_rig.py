#!/usr/bin/python3
"""Headless desktop sessions beyond the X11 rig of desktop_rig.py: the Wayland
compositors sway, weston, mutter and KWin (each with or without XWayland),
and an X11 session whose panel is xfce4-panel, a StatusNotifierItem host.

One `Session` is: a folder of its own with a runtime directory and a HOME
owned by the user the session runs as, a private system bus with the logind
mock and a private session bus (private_bus.py), the compositor (or Xvfb)
with its panel, and every process started on it, each in a process group of
its own and ended by PID, children first. sway refuses to run as root, so the
Wayland sessions run the compositor and the programs on them as `nobody`;
the test itself stays root and reads their state through the compositor's
own tools (swaymsg, weston-debug, KWin's scripting, xwininfo under XWayland)
and the buses.
Nothing started here can reach the machine's logind: `start` refuses a
program unless the system bus in its environment is the private one and
logind on it is the mock.

    with open_session("sway", artefacts) as s:
        app = s.start([BINARY], name="DErerevov")
        bar = s.wait_toplevel(app_id="com.varnell.Vuvuviro", pid=app.pid)

`KINDS` lists the sessions by name, with what each needs and its quirks
(`COMPOSITORS`: the Wayland ones, `unavailable(kind)`: why one cannot run
here); `xwayland=True` adds XWayland where the compositor has it. Each
session describes its windows with `toplevels()`: dicts with app_id, title,
pid, x, y, width, height and more where the compositor tells (sway:
floating, active; KWin: active, minimized), or None where the compositor
does not say (mutter). Its X display, XWayland or Xvfb, is read with the
desktop rig's tools (windows, geometry, prop, wait_at_rest, ...), and
`keys` types where the session has a way to (`can_type`).
"""

import glob
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from typing import NamedTuple

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_rig  # noqa: E402
import private_bus  # noqa: E402
from private_bus import LogindMock, PrivateBus, wait_until  # noqa: E402

SIZE = (1024, 768)
WATCHER = "org.kde.StatusNotifierWatcher"
# Variables of the caller's own session that must not leak in.
FOREIGN_VARIABLES = ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY", "XDG_SESSION_TYPE", "XDG_SESSION_ID",
                     "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                     "DBUS_SYSTEM_BUS_ADDRESS", "QT_QPA_PLATFORM", "SWAYSOCK", "I3SOCK")


def _children(pid):
    """PIDs whose parent is `pid`."""
    found = []
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                text = f.read()
        except OSError:
            continue
        # The command name may hold blanks and parentheses: the fields
        # after the last ')' are fixed.
        fields = text[text.rfind(")") + 2:].split()
        if len(fields) > 1 and int(fields[1]) == pid:
            found.append(int(stat.split("/")[2]))
    return found


def _descendants(pid):
    result = []
    for child in _children(pid):
        result += _descendants(child) + [child]
    return result


class Proc(desktop_rig.Proc):
    """A process started on a session, in a process group of its own; ending
    it ends its descendants too, also those that left the group."""

    def end(self, timeout=3.0):
        family = _descendants(self.pid) if self.alive() else []
        _signal(family, signal.SIGTERM)
        super().end(timeout)  # the group: SIGTERM, then SIGKILL
        _signal(family, signal.SIGKILL)  # any that outlived it


def _signal(pids, sig):
    for pid in pids:
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass


class Session(desktop_rig.XDisplayTools):
    """Base of the sessions; use as a context manager. Its X display
    (XWayland, or Xvfb) is read with the desktop rig's tools (windows,
    geometry, prop_strings, wait_at_rest, ...)."""

    kind = None
    wayland = True
    has_tray = False  # a StatusNotifier watcher and host

    def __init__(self, artefacts, xwayland=False, user="nobody", size=SIZE):
        self.artefacts = os.path.abspath(artefacts)
        self.xwayland = xwayland
        self.user = pwd.getpwnam(user)
        self.size = size
        self.procs = []
        self._services = []
        self.folder = None
        self.env = None

    def __enter__(self):
        try:
            self._start_common()
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def unprivileged(self):
        return self.user.pw_uid != os.getuid()

    def _start_common(self):
        os.makedirs(self.artefacts, exist_ok=True)
        self.folder = tempfile.mkdtemp(prefix=f"vuvuviro-{self.kind}-")
        os.chmod(self.folder, 0o711)  # the session's user reaches the buses and its own folders
        self.runtime = self._own_dir("runtime", 0o700)
        home = self._own_dir("home", 0o755)
        users = [self.user.pw_name] if self.unprivileged else []
        self.system_bus = PrivateBus(self._dir("system-bus"), "system", users)
        self._services.append(self.system_bus)
        self.logind = LogindMock(self.system_bus, os.path.join(self.artefacts, "logind-mock.log"))
        self._services.append(self.logind)
        self.session_bus = PrivateBus(self._dir("session-bus"), "session", users)
        self._services.append(self.session_bus)
        self.env = {k: v for k, v in os.environ.items() if k not in FOREIGN_VARIABLES}
        self.env.update({
            "HOME": home,
            "USER": self.user.pw_name,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": self._own_dir("config", 0o755),
            "XDG_DATA_HOME": self._own_dir("data", 0o755),
            "XDG_CACHE_HOME": self._own_dir("cache", 0o755),
            "DBUS_SYSTEM_BUS_ADDRESS": self.system_bus.address,
            "DBUS_SESSION_BUS_ADDRESS": self.session_bus.address,
            "NO_AT_BRIDGE": "1",
        })

    def _dir(self, name):
        path = os.path.join(self.folder, name)
        os.makedirs(path, exist_ok=True)
        os.chmod(path, 0o755)
        return path

    def _own_dir(self, name, mode):
        path = self._dir(name)
        os.chown(path, self.user.pw_uid, self.user.pw_gid)
        os.chmod(path, mode)
        return path

    def close(self):
        for proc in reversed(self.procs):
            proc.end()
        for service in reversed(self._services):
            service.end() if isinstance(service, desktop_rig.Proc) else service.stop()
        self.procs.clear()
        self._services.clear()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    # -- processes ---------------------------------------------------------

    def require_safe(self, env):
        """Refuses to go on unless `env` leads power calls to the mock and
        log offs to the session's own bus."""
        private_bus.require_private_system_bus(self.system_bus.address, env)
        private_bus.require_private_session_bus(self.session_bus.address, env)
        self.logind.require_owns_logind()

    def _popen(self, argv, name, env, as_user):
        log_path = os.path.join(self.artefacts, f"{name}.log")
        ids = {"user": self.user.pw_uid, "group": self.user.pw_gid, "extra_groups": []} \
            if as_user and self.unprivileged else {}
        with open(log_path, "w") as log:
            popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                     start_new_session=True, cwd=self.env["HOME"], **ids)
        return Proc(popen, name, log_path)

    def _service(self, argv, name, env=None):
        proc = self._popen(argv, name, env or self.env, True)
        self._services.append(proc)
        return proc

    def start(self, argv, name=None, env=None):
        """Starts a program on the session, as the session's user, with the
        session's environment (plus `env`)."""
        full_env = dict(self.env, **(env or {}))
        self.require_safe(full_env)
        proc = self._popen(argv, name or os.path.basename(argv[0]), full_env, True)
        self.procs.append(proc)
        return proc

    def tool(self, *argv, as_user=False, check=True, timeout=10, env=None):
        """Runs a tool with the session's environment (plus `env`); gives its output."""
        ids = {"user": self.user.pw_uid, "group": self.user.pw_gid, "extra_groups": []} \
            if as_user and self.unprivileged else {}
        result = subprocess.run(argv, env=dict(self.env, **(env or {})), capture_output=True, text=True, timeout=timeout,
                                cwd=self.env["HOME"], **ids)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)}: {result.stderr.strip()}")
        return result.stdout

    def _wait_service_up(self, proc, predicate, what, timeout=20):
        def up():
            if not proc.alive():
                raise RuntimeError(f"{proc.name} ended with {proc.returncode} while waiting for {what}:\n"
                                   + proc.log()[-2000:])
            return predicate()
        return wait_until(up, timeout, what)

    def _wait_wayland_socket(self, proc):
        def socket():
            names = [n for n in os.listdir(self.runtime) if re.fullmatch(r"wayland-\d+", n)]
            return names[0] if names else None
        self.env["WAYLAND_DISPLAY"] = self._wait_service_up(proc, socket, f"the {self.kind} Wayland socket")
        self.env["XDG_SESSION_TYPE"] = "wayland"

    def _wait_watcher(self, proc):
        self._wait_service_up(proc, lambda: self.session_bus.owner_pid(WATCHER), "the StatusNotifier watcher")

    # -- what the session shows --------------------------------------------

    def toplevels(self):
        """The session's windows (see the module's text), or None."""
        return None

    def wait_toplevel(self, timeout=15, proc=None, **criteria):
        """The first toplevel whose fields equal `criteria`, once there; gives
        up at once when `proc` ends first."""
        def found():
            if proc is not None and not proc.alive():
                raise RuntimeError(f"{proc.name} ended with {proc.returncode}:\n{proc.log()[-2000:]}")
            for window in self.toplevels() or []:
                if all(window.get(k) == v for k, v in criteria.items()):
                    return window
            return None
        return wait_until(found, timeout, f"a window {criteria} on {self.kind}")

    # Whether keys() can type into the session's programs, and activate()
    # restore a window as a task manager does.
    can_type = False
    can_activate = False

    def keys(self, *keys):
        """Types keys as the session's keyboard: xdotool's names ("alt+e",
        "Escape"), each a press and release, modifiers held around it."""
        raise NotImplementedError(f"no keyboard to type with on {self.kind}")

    def activate(self, pid, title):
        raise NotImplementedError(f"no task manager to activate windows with on {self.kind}")

    def status_notifier_items(self):
        """The services the watcher has registered (empty without one)."""
        bus = self.session_bus.connection()
        try:
            items = bus.call_blocking(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                                      "ss", (WATCHER, "RegisteredStatusNotifierItems"))
        except Exception:  # noqa: BLE001 - no watcher: no items
            return []
        return [str(item) for item in items]

    def x(self, *argv, check=True):
        """Runs an X tool against the session's X display (XWayland or Xvfb),
        as the session's user: XWayland admits only the compositor's user."""
        return self.tool(*argv, check=check, as_user=True)

    def _xvfb(self):
        """Starts an Xvfb of the session's size; gives its display."""
        xvfb, display = desktop_rig.start_xvfb(self.size, os.path.join(self.artefacts, "Xvfb.log"))
        self._services.append(xvfb)
        return display

    def _set_x_display(self, display, xauthority=None):
        self.env["DISPLAY"] = display
        if xauthority:
            self.env["XAUTHORITY"] = xauthority

    def screenshot(self, name):
        """Saves the screen as <artefacts>/<name>.png where the session can; gives the path or None."""
        return None

    @staticmethod
    def pixel(path, x, y):
        """The colour of one pixel of a picture as (r, g, b)."""
        text = subprocess.run(["convert", path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
                               f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:"],
                              capture_output=True, text=True, check=True, timeout=10).stdout
        return tuple(int(v) for v in text.split(","))


class SwaySession(Session):
    """sway on the headless wlroots backend, swaybar as StatusNotifier watcher
    and host at the bottom edge."""

    kind = "sway"
    has_tray = True

    def _start(self):
        config = os.path.join(self._dir("sway"), "config")
        with open(config, "w") as out:
            out.write(f"output HEADLESS-1 resolution {self.size[0]}x{self.size[1]} position 0 0\n"
                      f"xwayland {'enable' if self.xwayland else 'disable'}\n"
                      "bar {\n    position bottom\n    tray_output *\n}\n")
        os.chmod(config, 0o644)
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        sway = self._service(["sway", "-c", config], "sway", env)
        self._wait_wayland_socket(sway)
        self.env["SWAYSOCK"] = self._wait_service_up(
            sway, lambda: (glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock")) or [None])[0], "sway's IPC socket")
        self.env["XDG_CURRENT_DESKTOP"] = "sway"
        self._wait_watcher(sway)
        # A keyboard for the whole session, as a real seat has one: wtype's
        # virtual keyboard, waiting an hour before its only key. Without one
        # the seat gains a keyboard with the first key typed, and Qt then
        # takes the focus from the keyboard instead of the compositor's
        # activation, which looks like a focus change.
        keyboard = self._service(["wtype", "-s", "3600000", "x"], "keyboard")
        self._wait_service_up(keyboard, lambda: '"keyboard"' in self.swaymsg("-r", "-t", "get_inputs"),
                              "the virtual keyboard")
        if self.xwayland:
            # sway starts XWayland on demand and hands its display only to
            # what it runs itself.
            probe = os.path.join(self.env["HOME"], "display")
            self.swaymsg("exec", f"printenv DISPLAY > {probe}.tmp && mv {probe}.tmp {probe}")
            wait_until(lambda: os.path.exists(probe), 10, "sway's X display")
            with open(probe) as f:
                self._set_x_display(f.read().strip())

    def swaymsg(self, *args):
        return self.tool("swaymsg", "-s", self.env["SWAYSOCK"], *args)

    @property
    def can_type(self):
        # XWayland programs miss the modifiers of a virtual keyboard that
        # changes its keymap for each key, as wtype's does.
        return not self.xwayland

    def keys(self, *keys):
        argv = ["wtype"]
        for key in keys:
            *modifiers, name = key.split("+")
            for m in modifiers:
                argv += ["-M", m]
            argv += ["-k", name]
            for m in modifiers:
                argv += ["-m", m]
        self.tool(*argv, as_user=True)

    def tree(self):
        return json.loads(self.swaymsg("-r", "-t", "get_tree"))

    def toplevels(self):
        found = []

        def walk(node, floating):
            if node.get("pid") and node.get("type") in ("con", "floating_con"):
                rect = node["rect"]
                found.append({"app_id": node.get("app_id"), "title": node.get("name"), "pid": node["pid"],
                              "x": rect["x"], "y": rect["y"], "width": rect["width"], "height": rect["height"],
                              "floating": floating, "shell": node.get("shell"), "active": node.get("focused"),
                              "x11_class": (node.get("window_properties") or {}).get("class")})
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)
        walk(self.tree(), False)
        return found

    def screenshot(self, name):
        shot = os.path.join(self.env["HOME"], f"{name}.png")
        self.tool("grim", shot, as_user=True)
        path = os.path.join(self.artefacts, f"{name}.png")
        shutil.copyfile(shot, path)
        return path


class WestonSession(Session):
    """weston with its desktop shell (a panel at the top), its output a window
    on an Xvfb of its own: weston's headless backend has no seat, and without
    one no window ever gets the keyboard focus, so nothing could lose it.
    The X11 backend's seat is the Xvfb's keyboard and pointer, which xdotool
    drives (`outer_display`); it is not the XWayland display the programs on
    weston see."""

    kind = "weston"

    def _start(self):
        self.outer_display = self._xvfb()
        argv = ["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={self.size[0]}",
                f"--height={self.size[1]}", "--socket=wayland-1", "--idle-time=0", "--debug"]
        weston = self._service(argv + (["--xwayland"] if self.xwayland else []), "weston",
                               dict(self.env, DISPLAY=self.outer_display))
        self._wait_wayland_socket(weston)
        if self.xwayland:
            display = self._wait_service_up(
                weston, lambda: (re.findall(r"xserver listening on display (:\d+)", weston.log()) or [None])[0],
                "weston's X display")
            self._set_x_display(display)

    can_type = True

    def keys(self, *keys):
        # Any point of the Xvfb is in weston's output: the keys reach weston.
        self.tool("xdotool", "key", *keys, env={"DISPLAY": self.outer_display})

    def screenshot(self, name):
        path = os.path.join(self.artefacts, f"{name}.png")
        self.tool("import", "-window", "root", path, env={"DISPLAY": self.outer_display})
        return path

    # "View 0 (role xdg_toplevel, PID 18108, surface ID 7, top-level window
    # 'DErerevov' of DErerevov, 0x...):" and then "position: (478, 331) -> (947, 400)"
    VIEW = re.compile(r"View \d+ \(role (?P<role>[^,]+), PID (?P<pid>\d+), surface ID \d+, "
                      r"top-level window '(?P<title>.*)' of (?P<app_id>.*), 0x[0-9a-f]+\):\n"
                      r"\s+position: \((?P<x>-?\d+), (?P<y>-?\d+)\) -> \((?P<r>-?\d+), (?P<b>-?\d+)\)")

    def toplevels(self):
        text = self.tool("timeout", "3", "weston-debug", "scene-graph", as_user=True, check=False)
        return [{"app_id": m["app_id"], "title": m["title"], "pid": int(m["pid"]), "role": m["role"],
                 "x": int(m["x"]), "y": int(m["y"]), "width": int(m["r"]) - int(m["x"]),
                 "height": int(m["b"]) - int(m["y"])} for m in self.VIEW.finditer(text)]


class MutterSession(Session):
    """mutter as a headless Wayland display server on a virtual monitor."""

    kind = "mutter"

    def _start(self):
        argv = ["mutter", "--wayland", "--headless", f"--virtual-monitor={self.size[0]}x{self.size[1]}",
                "--wayland-display=wayland-1"] + ([] if self.xwayland else ["--no-x11"])
        mutter = self._service(argv, "mutter")
        self._wait_wayland_socket(mutter)
        if self.xwayland:
            display = self._wait_service_up(
                mutter, lambda: (re.findall(r"Using public X11 display (:\d+)", mutter.log()) or [None])[0],
                "mutter's X display")
            auth = wait_until(lambda: (glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*")) or [None])[0],
                              10, "mutter's X authority")
            self._set_x_display(display, auth)


class KWinSession(Session):
    """KWin, KDE Plasma's compositor, on its virtual framebuffer. Debian
    installs kwin_wayland with file capabilities, which a container without
    them may not execute: the session runs a copy without them. Its windows
    are read through KWin's own scripting, which prints them to KWin's log."""

    kind = "kwin"
    WINDOWS = """
const windows = [];
for (const w of workspace.clientList()) {
    const g = w.frameGeometry;
    windows.push({app_id: w.desktopFileName || w.resourceClass, title: w.caption, pid: w.pid, x: g.x, y: g.y,
                  width: g.width, height: g.height, active: w.active, minimized: w.minimized,
                  x11_class: w.resourceClass});
}
print(MARKER + " " + JSON.stringify(windows));
"""
    # What a task manager does when its entry is clicked.
    ACTIVATE = """
for (const w of workspace.clientList()) {
    if (w.pid == %d && w.caption == %s) {
        w.minimized = false;
        workspace.activeClient = w;
    }
}
print(MARKER + " null");
"""

    def _start(self):
        binary = os.path.join(self._dir("kwin"), "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), binary)
        os.chmod(binary, 0o755)
        argv = [binary, "--virtual", "--width", str(self.size[0]), "--height", str(self.size[1]),
                "--socket", "wayland-1", "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"]
        probe = os.path.join(self.env["HOME"], "display")
        if self.xwayland:
            # KWin hands its X display only to the programs it starts.
            argv += ["--xwayland", f"sh -c 'printenv DISPLAY > {probe}.tmp && mv {probe}.tmp {probe}'"]
        self.kwin = self._service(argv, "kwin", dict(self.env, QT_QPA_PLATFORM="wayland"))
        self._wait_wayland_socket(self.kwin)
        self._scripts = 0
        self._wait_service_up(self.kwin, self._scripting_ready, "KWin's scripting on the bus")
        if self.xwayland:
            self._wait_service_up(self.kwin, lambda: os.path.exists(probe), "KWin's X display")
            with open(probe) as f:
                self._set_x_display(f.read().strip())

    def _scripting_ready(self):
        try:
            self.toplevels()
            return True
        except dbus.DBusException:
            return False

    def toplevels(self):
        return self._script(self.WINDOWS)

    can_activate = True

    def activate(self, pid, title):
        """Restores and activates a window, as a task manager's entry does."""
        self._script(self.ACTIVATE % (pid, json.dumps(title)))

    def _script(self, body):
        """Runs a KWin script; gives what it printed after MARKER, as JSON."""
        self._scripts += 1
        marker = f"RIG-SCRIPT-{self._scripts}"
        script = os.path.join(self.folder, f"{marker}.js")
        with open(script, "w") as out:
            out.write(f"const MARKER = {json.dumps(marker)};\n" + body)
        os.chmod(script, 0o644)
        bus = self.session_bus.connection()
        scripting = ("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting")
        number = bus.call_blocking(*scripting, "loadScript", "ss", (script, marker))
        try:
            bus.call_blocking("org.kde.KWin", f"/{number}", "org.kde.kwin.Script", "run", "", ())
            line = wait_until(lambda: next((l for l in self.kwin.log().splitlines() if marker + " " in l), None), 5,
                              f"KWin's script {marker}")
        finally:
            bus.call_blocking(*scripting, "unloadScript", "s", (marker,))
        return json.loads(line.split(marker + " ", 1)[1])


XFCE_PANEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=512;y=752"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray"/>
  </property>
</channel>
"""
XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"


class XfceX11Session(Session):
    """Xvfb with xfce4-panel at the bottom edge, its systray plugin at the
    right end (clear of the bar at the left): a StatusNotifier watcher and
    host (and an XEmbed tray). No window manager: the tests here look at
    popups, which need none."""

    kind = "xfce"
    wayland = False
    has_tray = True

    def __init__(self, artefacts, user="root", **kwargs):
        super().__init__(artefacts, user=user, **kwargs)

    def _start(self):
        self._set_x_display(self._xvfb())
        channel = os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channel, exist_ok=True)
        with open(os.path.join(channel, "xfce4-panel.xml"), "w") as out:
            out.write(XFCE_PANEL)
        xfconfd = self._service([XFCONFD], "xfconfd")
        self._wait_service_up(xfconfd, lambda: self.session_bus.owner_pid("org.xfce.Xfconf"), "xfconfd")
        panel = self._service(["xfce4-panel", "--disable-wm-check"], "xfce4-panel")
        self._wait_watcher(panel)

    def screenshot(self, name):
        path = os.path.join(self.artefacts, f"{name}.png")
        self.x("import", "-window", "root", path)
        return path


class SessionKind(NamedTuple):
    """A session the rig can run: its class, the programs it needs, whether
    XWayland can be added to it, and what its compositor does differently
    from the others (`quirks`, free text that the tests read), as
    desktop_rig's WINDOW_MANAGERS has it for the X11 window managers."""
    name: str
    session: type
    needs: tuple
    xwayland: bool = True
    quirks: frozenset = frozenset()


# Quirks.
X_WM_TAKES_FOCUS_FROM_UNMANAGED = ("its X window manager takes the focus back at once from any window it does not "
                                   "manage (override-redirect)")
NO_FOCUS_AFTER_DIALOG = "gives the focus to no window when a dialog closes, and grants no request for it"
TELLS_NO_WINDOWS = "tells no client which windows it shows, nor where"
KEEPS_FOCUS_FROM_UNMANAGED = ("through XWayland keeps the focus where it is when a window it does not manage is "
                              "shown again (its focus stealing prevention)")

KINDS = {kind.name: kind for kind in (
    SessionKind("sway", SwaySession, ("sway", "swaybar", "wtype", "grim"),
                quirks=frozenset({X_WM_TAKES_FOCUS_FROM_UNMANAGED})),
    SessionKind("weston", WestonSession, ("weston", "weston-debug", "Xvfb", "xdotool"),
                quirks=frozenset({X_WM_TAKES_FOCUS_FROM_UNMANAGED, NO_FOCUS_AFTER_DIALOG})),
    SessionKind("mutter", MutterSession, ("mutter",), quirks=frozenset({TELLS_NO_WINDOWS})),
    SessionKind("kwin", KWinSession, ("kwin_wayland",), quirks=frozenset({KEEPS_FOCUS_FROM_UNMANAGED})),
    SessionKind("xfce", XfceX11Session, ("Xvfb", "xfce4-panel", XFCONFD), xwayland=False),
)}
COMPOSITORS = [kind for kind in KINDS.values() if kind.session.wayland]


def unavailable(kind):
    """Why a session kind cannot run here (None when it can)."""
    known = KINDS.get(kind)
    if known is None:
        return f"no session kind {kind!r} in the rig's table"
    missing = [program for program in known.needs if not shutil.which(program)]
    return f"{', '.join(missing)} not installed (scripts/install-deps.sh installs it)" if missing else None


def open_session(kind, artefacts, **kwargs):
    """A session of the named kind (see KINDS), not yet entered."""
    return KINDS[kind].session(artefacts, **kwargs)

