#!/usr/bin/python3
"""A private virtual desktop for end-to-end tests of the utility.

One `Desktop` is: Xvfb on a free display, a window manager from the table
WINDOW_MANAGERS (openbox unless told: Desktop(wm=...), or RIG_WM in the
environment), a tray host from TRAY_HOSTS on one screen edge (the XEmbed
host `trayer`, with a strut) or none, a session bus of its own, a private
system bus with the logind mock (see private_bus.py), and its own HOME,
XDG_CONFIG_HOME and XDG_RUNTIME_DIR. Nothing started on it can reach the
machine's logind or session manager: `start` refuses to run a program unless
the system bus in its environment is the private one and logind on it is the
mock process.

Each window manager and tray host is a table entry: its command, the condition that
says it is ready (never a fixed sleep), and what it does differently
(`quirks`, free text that the tests read). A compositor or another host is
added the same way.

Writing a case (unittest):

    from desktop_rig import DesktopTestCase

    class BarCases(DesktopTestCase):
        def test_start(self):
            app = self.desk.start([BINARY], name="DErerevov")
            bar = self.desk.wait_window(name="DErerevov", pid=app.pid)
            geometry = self.desk.wait_at_rest(bar)
            self.desk.screenshot("start")
            self.assertEqual(self.desk.logind.calls(), [])
            self.assertEqual(app.wait(timeout=3), 0)

A case class may set `tray = False`, `tray_edge = "left"` (or override
`desktop_options()`); the window manager comes from RIG_WM. Each case gets a
fresh desktop; its screenshots and logs go to
$RIG_ARTEFACTS/<window manager>/<case>/ (default: ./rig-artefacts), a
screenshot "final" is taken at the end of every case, and every process is
ended by its PID. All waits are polls against a deadline (TimeoutError names
what was awaited); `record_windows` follows windows through the X server's
own events, for movements too quick to poll.

From the shell:

    desktop_rig.py run [--wm NAME] [--artefacts DIR] [--timeout S] -- CMD ARGS...
        runs CMD on a fresh desktop and exits with its status;
    desktop_rig.py show [--wm NAME] [--artefacts DIR] [--once] [--window NAME] BINARY
        starts BINARY, saves a screenshot once its window NAME (default
        "DErerevov", the bar) is at rest,
        then prints every call the logind mock receives until BINARY ends
        (or at once with --once). The run command uses this.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from typing import Callable, NamedTuple

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_bus  # noqa: E402
from private_bus import LogindMock, PrivateBus, SafetyError, format_call, wait_until  # noqa: E402,F401

class WindowManager(NamedTuple):
    """A window manager the rig can run: started on a fresh X server (never
    with --replace over another one), ready once the window named by
    _NET_SUPPORTING_WM_CHECK carries `wm_name`."""
    name: str
    argv: tuple
    wm_name: str
    env: dict = {}
    # What it does differently from the others, as the tests meet it.
    quirks: frozenset = frozenset()


# Quirks.
OFFERS_MINIMIZE_ON_DIALOGS = "offers minimise on every dialog whatever its Motif hints say"

WINDOW_MANAGERS = {wm.name: wm for wm in (
    WindowManager("openbox", ("openbox", "--sm-disable"), "Openbox", quirks=frozenset({OFFERS_MINIMIZE_ON_DIALOGS})),
    WindowManager("xfwm4", ("xfwm4", "--sm-client-disable"), "Xfwm4"),
    # GNOME's window manager and compositor, as an X11 one; its settings
    # stay in memory (no dconf service on the private bus).
    WindowManager("mutter", ("mutter", "--x11", "--sm-disable"), "Mutter", env={"GSETTINGS_BACKEND": "memory"}),
    WindowManager("kwin_x11", ("kwin_x11",), "KWin"),
)}
DEFAULT_WM = "openbox"


class TrayHost(NamedTuple):
    """A tray host on one screen edge, reserving `thickness` pixels there."""
    name: str
    argv: Callable[[str], list]  # edge -> command
    window: dict                 # criteria of its window (see Desktop.windows)
    thickness: int


TRAY_HOSTS = {host.name: host for host in (
    # The XEmbed host of GTK 2, docked at the right end (bottom end) of its edge.
    TrayHost("trayer", lambda edge: ["trayer", "--edge", edge, "--align", "right", "--widthtype", "pixel",
                                     "--width", "120", "--height", "28", "--SetDockType", "true",
                                     "--SetPartialStrut", "true"],
             {"cls": "trayer", "name": "panel"}, 28),
)}
DEFAULT_TRAY = "trayer"
EDGES = ("bottom", "top", "left", "right")
TRAY_HEIGHT = TRAY_HOSTS[DEFAULT_TRAY].thickness


def unavailable(wm):
    """Why a window manager cannot run here (None when it can)."""
    known = WINDOW_MANAGERS.get(wm)
    if known is None:
        return f"no window manager {wm!r} in the rig's table"
    if not shutil.which(known.argv[0]):
        return f"{known.argv[0]} is not installed (scripts/install-deps.sh installs it)"
    return None


# Variables of the caller's own desktop session that must not leak in.
FOREIGN_VARIABLES = ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_SESSION_ID", "XDG_CURRENT_DESKTOP",
                     "DESKTOP_SESSION", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                     "DBUS_SYSTEM_BUS_ADDRESS", "XAUTHORITY", "QT_QPA_PLATFORM", "DISPLAY")


class Proc:
    """A program started on the desktop, in a process group of its own."""

    def __init__(self, popen, name, log_path, started=None):
        self.popen = popen
        self.started = started  # time.monotonic() just before the exec
        self.pid = popen.pid
        self.name = name
        self.log_path = log_path

    def alive(self):
        return self.popen.poll() is None

    @property
    def returncode(self):
        return self.popen.poll()

    def wait(self, timeout):
        """Waits for the end of the process; gives its exit status."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{self.name} (PID {self.pid}) still runs after {timeout} s") from None

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as text:
            return text.read()

    def end(self, timeout=3.0):
        """Ends the process and its group by PID: SIGTERM, then SIGKILL."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.pid, sig)
            except ProcessLookupError:
                pass
            try:
                self.popen.wait(timeout)
                return
            except subprocess.TimeoutExpired:
                continue


SETTINGS_KEY = r"HKEY_CURRENT_USER\Software\varnell\Vuvuviro"


def settings_path(config_home):
    """The program's registry hive under an XDG_CONFIG_HOME."""
    return os.path.join(config_home, "registry", "HKEY_CURRENT_USER.reg")


def write_settings(config_home, values, owner=None):
    """Writes the program's settings (name -> text) as its registry hive;
    owner: a pwd entry that the hive and its folder then belong to."""
    path = settings_path(config_home)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = ["REGEDIT4", "", f"[{SETTINGS_KEY}]"] + [f'"{name}"="{value}"' for name, value in values.items()]
    with open(path, "w", encoding="utf-8") as hive:
        hive.write("\n".join(lines) + "\n")
    if owner:
        for p in (os.path.dirname(path), path):
            os.chown(p, owner.pw_uid, owner.pw_gid)


def read_setting(config_home, name):
    """One stored setting's text, None when it is not stored."""
    with open(settings_path(config_home), encoding="utf-8") as hive:
        for line in hive:
            if line.startswith(f'"{name}"='):
                return line.split("=", 1)[1].strip().strip('"')
    return None


def start_xvfb(size, log_path=None):
    """Starts Xvfb on a free display of the given (width, height); gives
    (its Proc, the display name) once it takes connections."""
    # -displayfd: Xvfb picks a free display and writes its number when ready.
    read_end, write_end = os.pipe()
    with open(log_path or os.devnull, "w") as log:
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size[0]}x{size[1]}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            start_new_session=True)
    os.close(write_end)
    proc = Proc(xvfb, "Xvfb", log_path)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        proc.end()
        raise RuntimeError(f"Xvfb did not start (see {log_path})")
    return proc, ":" + number


def wait_steady(read, timeout, what, steady=0.3, ready=bool):
    """Polls read() until its value is ready and has not changed for `steady`
    seconds; gives that value (TimeoutError names `what`)."""
    state = {"last": None, "since": None}

    def settled():
        now = read()
        if now != state["last"] or not ready(now):
            state["last"], state["since"] = now, time.monotonic()
            return None
        return now if time.monotonic() - state["since"] >= steady else None
    return wait_until(settled, timeout, what)


class XDisplayTools:
    """What the tests read from an X display with xdotool, xprop and
    xwininfo; the class that mixes it in runs them on its display with
    x(*argv, check=True)."""

    def windows(self, name=None, cls=None, pid=None, visible=True):
        """Window ids matching all the given criteria: name and cls are regular
        expressions searched in WM_NAME and in either part of WM_CLASS."""
        # xdotool applies one pattern to all of --name/--class and mixes
        # --onlyvisible badly with them: pick the candidates by one criterion
        # and filter by the others here.
        argv = ["xdotool", "search"]
        if pid is not None:
            argv += ["--pid", str(pid)]
        elif cls is not None:
            argv += ["--class", "--classname", cls]
        else:
            argv += ["--name", name if name is not None else "."]
        found = [int(w) for w in self.x(*argv, check=False).split()]
        if cls is not None:
            found = [w for w in found if any(re.search(cls, part) for part in self.prop_strings(w, "WM_CLASS"))]
        if name is not None:
            found = [w for w in found if any(re.search(name, part) for part in self.prop_strings(w, "WM_NAME"))]
        if visible:
            found = [w for w in found if (self.geometry(w) or {}).get("mapped")]
        return found

    def wait_window(self, timeout=10, **criteria):
        """The first window matching `criteria` (see windows), once it exists."""
        return wait_until(lambda: (self.windows(**criteria) or [None])[0], timeout, f"a window {criteria}")

    def wait_no_window(self, timeout=10, **criteria):
        wait_until(lambda: not self.windows(**criteria), timeout, f"no window {criteria}")

    def prop(self, window, name):
        """xprop's text for one property of a window (None: the root window)."""
        target = ["-root"] if window is None else ["-id", str(window)]
        return self.x("xprop", *target, name, check=False).strip()

    def prop_value(self, window, name):
        """The value part of prop(): what follows the '=' ('' when unset)."""
        return self.prop(window, name).partition("=")[2].strip()

    def prop_strings(self, window, name):
        """The quoted strings of a text property, unquoted: WM_CLASS gives [instance, class]."""
        return [re.sub(r"\\(.)", r"\1", text) for text in re.findall(r'"((?:[^"\\]|\\.)*)"',
                                                                     self.prop_value(window, name))]

    def net_wm_state(self, window):
        text = self.prop(window, "_NET_WM_STATE")
        return {atom.strip() for atom in text.partition("=")[2].split(",") if atom.strip()}

    def geometry(self, window):
        """xwininfo's view of a window: x, y (absolute), width, height, mapped, override_redirect."""
        info = {}
        for line in self.x("xwininfo", "-id", str(window), check=False).splitlines():
            key, _, value = line.strip().partition(":")
            info[key.strip()] = value.strip()
        if "Width" not in info:
            return None
        return {"x": int(info["Absolute upper-left X"]), "y": int(info["Absolute upper-left Y"]),
                "width": int(info["Width"]), "height": int(info["Height"]),
                "mapped": info.get("Map State") == "IsViewable",
                "override_redirect": info.get("Override Redirect State") == "yes"}

    def wait_at_rest(self, window, timeout=10, steady=0.3):
        """Waits until the window is mapped and has not moved for `steady` seconds."""
        return wait_steady(lambda: self.geometry(window), timeout, f"window {window:#x} at rest", steady,
                           ready=lambda g: g and g["mapped"])

    def window_ids(self, window, name):
        """The window ids a property of `window` (None: the root) holds."""
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", self.prop(window, name).partition("#")[2])]

    def active_window(self):
        """_NET_ACTIVE_WINDOW: the managed window the window manager counts as active (0: none)."""
        return (self.window_ids(None, "_NET_ACTIVE_WINDOW") or [0])[0]

    def client_list(self):
        """_NET_CLIENT_LIST: the windows the window manager manages (what taskbars list)."""
        return self.window_ids(None, "_NET_CLIENT_LIST")

    def focused_window(self):
        """The window that holds the keyboard focus, as the X server says."""
        return int(self.x("xdotool", "getwindowfocus", "-f", check=False).strip() or 0)


class Desktop(XDisplayTools):
    """The virtual desktop; use as a context manager."""

    def __init__(self, artefacts, size=(1024, 768), tray=True, wm=None, tray_edge="bottom"):
        """tray: True for the default host, a name from TRAY_HOSTS, or False
        for none; wm: a name from WINDOW_MANAGERS (default: $RIG_WM or
        openbox), or False for none (a session manager that starts its own
        window manager; it then calls wait_work_area itself)."""
        self.artefacts = os.path.abspath(artefacts)
        self.size = size
        self.wm = None if wm is False else WINDOW_MANAGERS[wm or os.environ.get("RIG_WM") or DEFAULT_WM]
        self.tray_host = TRAY_HOSTS[DEFAULT_TRAY if tray is True else tray] if tray else None
        self.tray = bool(self.tray_host)
        self.tray_edge = tray_edge
        self.tray_window = None
        self.procs = []
        self._services = []
        self.logind = None
        self.folder = None

    # -- setting up and tearing down ---------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        os.makedirs(self.artefacts, exist_ok=True)
        self.folder = tempfile.mkdtemp(prefix="vuvuviro-desktop-")
        home = self._dir("home")
        runtime = self._dir("runtime")
        os.chmod(runtime, 0o700)

        self.system_bus = PrivateBus(self._dir("system-bus"), "system")
        self._services.append(self.system_bus)
        self.logind = LogindMock(self.system_bus, os.path.join(self.artefacts, "logind-mock.log"))
        self._services.append(self.logind)
        self.session_bus = PrivateBus(self._dir("session-bus"), "session")
        self._services.append(self.session_bus)

        xvfb, self.display = start_xvfb(self.size, os.path.join(self.artefacts, "Xvfb.log"))
        self._services.append(xvfb)
        self.env = {k: v for k, v in os.environ.items() if k not in FOREIGN_VARIABLES}
        self.env.update({
            "DISPLAY": self.display,
            "DBUS_SYSTEM_BUS_ADDRESS": self.system_bus.address,
            "DBUS_SESSION_BUS_ADDRESS": self.session_bus.address,
            "HOME": home,
            "XDG_CONFIG_HOME": self._dir("config"),
            "XDG_DATA_HOME": self._dir("data"),
            "XDG_CACHE_HOME": self._dir("cache"),
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            "NO_AT_BRIDGE": "1",
        })
        # The tray host goes first: a panel mapped while openbox is still
        # taking over the screen can stay unmapped, whereas every window
        # manager here adopts windows that are already mapped when it starts.
        if self.tray_host:
            self._service(self.tray_host.argv(self.tray_edge), self.tray_host.name)
            self.tray_window = self.wait_window(**self.tray_host.window)
        if self.wm:
            self._service(list(self.wm.argv), self.wm.name, dict(self.env, **self.wm.env))
            wait_until(self._wm_ready, 20, f"{self.wm.name} managing the screen")
            self.wait_work_area()

    def wait_work_area(self, timeout=20):
        """Waits until the window manager's work area leaves out the tray host's strut."""
        expected = self.expected_workarea()
        wait_until(lambda: self.workarea() == expected, timeout, f"the work area {expected}")

    def _wm_ready(self):
        check = self.prop(None, "_NET_SUPPORTING_WM_CHECK").split("#")[-1].strip()
        return check.startswith("0x") and self.wm.wm_name in self.prop_strings(int(check, 16), "_NET_WM_NAME")

    def expected_workarea(self):
        """(x, y, width, height) of the work area the tray host's strut leaves."""
        width, height = self.size
        t = self.tray_host.thickness if self.tray_host else 0
        return {"bottom": (0, 0, width, height - t), "top": (0, t, width, height - t),
                "left": (t, 0, width - t, height), "right": (0, 0, width - t, height)}[self.tray_edge]

    def _dir(self, name):
        path = os.path.join(self.folder, name)
        os.makedirs(path, exist_ok=True)
        return path

    def _service(self, argv, name, env=None):
        proc = self._popen(argv, name, env)
        self._services.append(proc)
        return proc

    def close(self):
        for proc in reversed(self.procs):
            proc.end()
        for service in reversed(self._services):
            service.end() if isinstance(service, Proc) else service.stop()
        self.procs.clear()
        self._services.clear()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    # -- programs on the desktop -------------------------------------------

    def require_safe(self, env):
        """Refuses to go on unless `env` leads power calls to the mock and
        log offs to the session's own bus."""
        private_bus.require_private_system_bus(self.system_bus.address, env)
        private_bus.require_private_session_bus(self.session_bus.address, env)
        self.logind.require_owns_logind()

    def start(self, argv, name=None, env=None):
        """Starts a program with the desktop's environment (plus `env`)."""
        full_env = dict(self.env, **(env or {}))
        self.require_safe(full_env)
        proc = self._popen(argv, name or os.path.basename(argv[0]), full_env)
        self.procs.append(proc)
        return proc

    def _popen(self, argv, name, env=None):
        log_path = os.path.join(self.artefacts, f"{name}.log")
        with open(log_path, "w") as log:
            started = time.monotonic()
            popen = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL, stdout=log,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        return Proc(popen, name, log_path, started)

    def x(self, *argv, check=True):
        """Runs an X tool (xdotool, xprop, ...) on the desktop; gives its output."""
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=10)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)}: {result.stderr.strip()}")
        return result.stdout

    @staticmethod
    def wait_until(predicate, timeout, what):
        """Polls predicate until it gives a true value (returned) or raises TimeoutError."""
        return wait_until(predicate, timeout, what)

    # -- windows -----------------------------------------------------------

    def workarea(self):
        """(x, y, width, height) of the first desktop's work area."""
        text = self.prop(None, "_NET_WORKAREA")
        values = [int(v) for v in text.partition("=")[2].split(",")[:4]] if "=" in text else []
        # Unset (kwin without struts): the whole screen.
        return tuple(values) if len(values) == 4 else (0, 0) + tuple(self.size)

    def tray_icons(self):
        """Client windows embedded in the tray host (they keep their WM_CLASS)."""
        if not self.tray_window:
            return []
        tree = self.x("xwininfo", "-tree", "-id", str(self.tray_window), check=False).splitlines()[1:]
        return [int(line.split()[0], 16) for line in tree
                if line.strip().startswith("0x") and re.search(r'\("[^"]+" "[^"]+"\)', line)
                and int(line.split()[0], 16) != self.tray_window]

    def record_windows(self):
        """Starts recording the top-level windows' X events; see WindowEvents."""
        return WindowEvents(self)

    # -- input and pictures ------------------------------------------------

    def click(self, x, y, button=1, repeat=1):
        # A synchronous move to where the pointer already is never completes.
        here = re.findall(r"[xy]:(-?\d+)", self.x("xdotool", "getmouselocation", check=False))
        move = [] if [int(v) for v in here] == [x, y] else ["mousemove", "--sync", str(x), str(y)]
        self.x("xdotool", *move, "click", "--repeat", str(repeat), "--delay", "50", str(button))

    def click_window(self, window, x, y, button=1, repeat=1):
        """Clicks at (x, y) relative to the window."""
        g = self.geometry(window)
        self.click(g["x"] + x, g["y"] + y, button, repeat)

    def key(self, *keys, window=None):
        argv = ["xdotool", "key"] + (["--window", str(window)] if window else []) + list(keys)
        self.x(*argv)

    def activate(self, window):
        self.x("xdotool", "windowactivate", "--sync", str(window))

    def screenshot(self, name):
        """Saves the whole screen as <artefacts>/<name>.png; gives the path."""
        path = os.path.join(self.artefacts, f"{name}.png")
        self.x("import", "-window", "root", path)
        return path


class WindowEvents:
    """The X server's own record of the top-level windows: creation, mapping,
    every move and resize, unmapping and destruction, as xev sees them on the
    root window. Catches every step of a movement however quick, which
    polling cannot. Use as a context manager, or call stop()."""

    count = 0
    BLOCK = re.compile(r"^(\w+) event, serial \d+, synthetic (\w+), window 0x[0-9a-f]+,(.*?)(?:\n\n|\Z)",
                       re.S | re.M)

    def __init__(self, desk):
        self.desk = desk
        WindowEvents.count += 1
        # Line-buffered, so that what happened is in the file as it happens.
        self.proc = desk._popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure", "-event", "property"],
                                f"xev-{WindowEvents.count}", desk.env)
        # Listening once a property change of ours shows up.
        ping = f"{os.getpid()}-{time.monotonic_ns()}"
        def heard():
            desk.x("xprop", "-root", "-f", "_RIG_PING", "8s", "-set", "_RIG_PING", ping)
            return "_RIG_PING" in self.text()
        wait_until(heard, 10, "xev listening on the root window", interval=0.05)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        self.proc.end()

    def text(self):
        return self.proc.log()

    def events(self, window):
        """[(kind, fields)] for one window, in order: kind is CreateNotify,
        ConfigureNotify, MapNotify, UnmapNotify, DestroyNotify, ...; fields
        holds x, y, width, height where the event has them."""
        found = []
        for kind, synthetic, body in self.BLOCK.findall(self.text()):
            if synthetic != "NO" or not re.search(rf"\bwindow {window:#x}\b", body):
                continue
            fields = {}
            if m := re.search(r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)", body):
                fields = dict(zip(("x", "y", "width", "height"), map(int, m.groups())))
            found.append((kind, fields))
        return found

    def path_of(self, window, since_map=True):
        """The positions (x, y) the window took, in order, repeats dropped;
        with since_map, from its (last) mapping on."""
        events = self.events(window)
        if since_map:
            maps = [i for i, (kind, _) in enumerate(events) if kind == "MapNotify"]
            if maps:
                # The position at the mapping is the last one set before it.
                before = [f for kind, f in events[:maps[-1]] if kind in ("ConfigureNotify", "CreateNotify")]
                events = [("ConfigureNotify", before[-1])] if before else []
                events += self.events(window)[maps[-1]:]
        path = []
        for kind, f in events:
            if kind == "ConfigureNotify" and (not path or path[-1] != (f["x"], f["y"])):
                path.append((f["x"], f["y"]))
        return path


class DesktopTestCase(unittest.TestCase):
    """A unittest case with a fresh desktop in self.desk, on the window
    manager named by RIG_WM (default openbox); a case that needs another
    desktop overrides desktop_options()."""

    tray = True
    tray_edge = "bottom"

    def desktop_options(self):
        return {"tray": self.tray, "tray_edge": self.tray_edge}

    def setUp(self):
        wm = os.environ.get("RIG_WM") or DEFAULT_WM
        reason = unavailable(wm)
        if reason:
            self.skipTest(reason)
        base = os.environ.get("RIG_ARTEFACTS", os.path.join(os.getcwd(), "rig-artefacts"))
        self.desk = Desktop(os.path.join(base, wm, self.id().split(".", 1)[-1]), wm=wm, **self.desktop_options())
        self.desk.__enter__()
        self.addCleanup(self.desk.close)
        self.addCleanup(self._final_screenshot)

    def _final_screenshot(self):
        try:
            self.desk.screenshot("final")
        except Exception as error:  # a failing case must still be torn down
            print(f"no final screenshot: {error}", file=sys.stderr)


# -- command line ----------------------------------------------------------

def run_command(args):
    with Desktop(args.artefacts, wm=args.wm) as desk:
        proc = desk.start(args.command, name=os.path.basename(args.command[0]))
        try:
            status = proc.wait(args.timeout)
        finally:
            desk.screenshot("final")
        sys.stdout.write(proc.log())
        return status


def show(args):
    with Desktop(args.artefacts, wm=args.wm) as desk:
        print(f"Virtual desktop on DISPLAY={desk.display} (Xvfb, {desk.wm.name}, trayer); "
              "logind is a mock on a private system bus.", flush=True)
        app = desk.start([args.binary], name=os.path.basename(args.binary))
        window = desk.wait_window(pid=app.pid, name=args.window, timeout=30)
        desk.wait_at_rest(window, timeout=30)
        print(f"Screenshot of the desktop: {desk.screenshot('desktop')}", flush=True)
        if args.once:
            return 0
        print("Printing each action the mock logind receives; Ctrl-C ends.", flush=True)
        seen = 0
        try:
            while app.alive():
                calls = desk.logind.calls()
                for method, call_args in calls[seen:]:
                    print(f"mock logind: {format_call(method, call_args)}", flush=True)
                seen = len(calls)
                time.sleep(0.2)
        except KeyboardInterrupt:
            pass
        ending = "was stopped" if app.alive() else f"ended with status {app.returncode}"
        print(f"{os.path.basename(args.binary)} {ending}; its output: {app.log_path}")
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="mode", required=True)
    run = sub.add_parser("run", help="run a command on a fresh desktop")
    run.add_argument("--artefacts", default="rig-artefacts")
    run.add_argument("--wm", choices=sorted(WINDOW_MANAGERS), help="window manager (default: $RIG_WM or openbox)")
    run.add_argument("--timeout", type=float, default=60)
    run.add_argument("command", nargs="+")
    shw = sub.add_parser("show", help="show a program on a fresh desktop")
    shw.add_argument("--artefacts", default="rig-artefacts")
    shw.add_argument("--wm", choices=sorted(WINDOW_MANAGERS), help="window manager (default: $RIG_WM or openbox)")
    shw.add_argument("--once", action="store_true")
    shw.add_argument("--window", default="DErerevov", help="name of the window to wait for (a regular expression)")
    shw.add_argument("binary")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    return run_command(args) if args.mode == "run" else show(args)


if __name__ == "__main__":
    sys.exit(main())
