#!/usr/bin/python3
"""Small D-Bus services for tests, each recording the exact calls it receives.

The desktops' session managers and screen savers are served with the
interfaces, object paths and argument signatures of the real programs, so a
call with a wrong path, interface, method or signature fails here as it
would there. `logind` is a logind of our own that answers every manager call
only after a delay, without blocking: its calls can be read while its
answers are still pending (a dbusmock method that sleeps would block the
whole mock).

Run on a private bus, never on the machine's own:

    recording_services.py ADDRESS SERVICE...

SERVICE is a key of SERVICES, optionally with options after a colon:
"gnome-session", "xfce-session:fail" (every method answers with an error,
as a program that refuses), "xfce-session:unserved" (every method answers
that it is unknown, as where another version serves the name),
"logind:delay=10". The program prints one JSON line {"pid": PID, "names":
[...]} once it owns every name, and ends when its standard input closes.

Every call is kept as "NAME PATH INTERFACE.METHOD(ARGS)", e.g.
"org.kde.Shutdown /Shutdown org.kde.Shutdown.logout()"; they come back, with
the seconds since the start, from org.vuvuviro.Recorder.GetCalls at
/org/vuvuviro/Recorder (on any of the names).
"""

import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_bus  # noqa: E402

PYTHON = "/usr/bin/python3"
RECORDER_PATH = "/org/vuvuviro/Recorder"
RECORDER_XML = """<node><interface name="org.vuvuviro.Recorder">
  <method name="GetCalls"><arg direction="out" type="a(ds)"/></method>
  <method name="ClearCalls"/>
</interface></node>"""


def _methods(iface, *methods):
    """Introspection XML of one interface; a method is (name, [in types], [out types])."""
    parts = []
    for name, types_in, types_out in methods:
        args = "".join(f'<arg direction="in" type="{t}"/>' for t in types_in)
        args += "".join(f'<arg direction="out" type="{t}"/>' for t in types_out)
        parts.append(f'<method name="{name}">{args}</method>')
    return f'<node><interface name="{iface}">{"".join(parts)}</interface></node>'


# key -> (bus name, [(object path, interface XML)]), with the names, paths
# and signatures the real programs publish.
SESSION_MANAGER_LOGOUT = [("Logout", ["u"], [])]
SERVICES = {
    # GNOME's gnome-session, and MATE's mate-session, which serves the same name.
    "gnome-session": ("org.gnome.SessionManager",
                      [("/org/gnome/SessionManager",
                        _methods("org.gnome.SessionManager", *SESSION_MANAGER_LOGOUT))]),
    "cinnamon-session": ("org.cinnamon.SessionManager",
                         [("/org/cinnamon/SessionManager",
                           _methods("org.cinnamon.SessionManager", *SESSION_MANAGER_LOGOUT))]),
    "xfce-session": ("org.xfce.SessionManager",
                     [("/org/xfce/SessionManager",
                       _methods("org.xfce.Session.Manager", ("Logout", ["b", "b"], []), ("Shutdown", ["b"], []),
                                ("Restart", ["b"], [])))]),
    # Plasma 5.27: plasma-shutdown ends the session without asking; the
    # logout greeter asks first.
    "kde-shutdown": ("org.kde.Shutdown",
                     [("/Shutdown", _methods("org.kde.Shutdown", ("logout", [], []), ("logoutAndShutdown", [], []),
                                             ("logoutAndReboot", [], [])))]),
    "kde-logoutprompt": ("org.kde.LogoutPrompt",
                         [("/LogoutPrompt", _methods("org.kde.LogoutPrompt", ("promptLogout", [], []),
                                                     ("promptShutDown", [], []), ("promptReboot", [], [])))]),
    "lxqt-session": ("org.lxqt.session",
                     [("/LXQtSession", _methods("org.lxqt.session", ("logout", [], []), ("reboot", [], []),
                                                ("powerOff", [], [])))]),
    "gnome-screensaver": ("org.gnome.ScreenSaver",
                          [("/org/gnome/ScreenSaver", _methods("org.gnome.ScreenSaver", ("Lock", [], [])))]),
    "cinnamon-screensaver": ("org.cinnamon.ScreenSaver",
                             [("/org/cinnamon/ScreenSaver",
                               _methods("org.cinnamon.ScreenSaver", ("Lock", ["s"], [])))]),
    "mate-screensaver": ("org.mate.ScreenSaver",
                         [("/org/mate/ScreenSaver", _methods("org.mate.ScreenSaver", ("Lock", [], [])))]),
    "xfce-screensaver": ("org.xfce.ScreenSaver",
                         [("/org/xfce/ScreenSaver", _methods("org.xfce.ScreenSaver", ("Lock", [], [])))]),
    # KDE serves it at both paths.
    "freedesktop-screensaver": ("org.freedesktop.ScreenSaver",
                                [(path, _methods("org.freedesktop.ScreenSaver", ("Lock", [], [])))
                                 for path in ("/org/freedesktop/ScreenSaver", "/ScreenSaver")]),
}

LOGIND = "org.freedesktop.login1"
LOGIND_PATH = "/org/freedesktop/login1"
SESSION_ID = "c1"
SESSION_PATH = f"{LOGIND_PATH}/session/{SESSION_ID}"
LOGIND_MANAGER_XML = _methods(
    "org.freedesktop.login1.Manager",
    ("CanPowerOff", [], ["s"]), ("CanReboot", [], ["s"]), ("CanSuspend", [], ["s"]), ("CanHibernate", [], ["s"]),
    ("ListInhibitors", [], ["a(ssssuu)"]), ("PowerOff", ["b"], []), ("Reboot", ["b"], []), ("Suspend", ["b"], []),
    ("Hibernate", ["b"], []), ("GetSessionByPID", ["u"], ["o"]), ("GetSession", ["s"], ["o"]), ("LockSession", ["s"], []),
    ("TerminateSession", ["s"], []))
LOGIND_SESSION_XML = """<node><interface name="org.freedesktop.login1.Session">
  <property name="Id" type="s" access="read"/>
</interface></node>"""


def _text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


class Recorder:
    def __init__(self):
        self.started = time.monotonic()
        self.calls = []

    def record(self, invocation):
        message = invocation.get_message()
        args = ",".join(_text(arg) for arg in invocation.get_parameters().unpack())
        self.calls.append((time.monotonic() - self.started,
                           f"{message.get_destination()} {invocation.get_object_path()} "
                           f"{invocation.get_interface_name()}.{invocation.get_method_name()}({args})"))


def serve(address, wanted):
    from gi.repository import Gio, GLib
    if private_bus.is_real_system_bus(address):
        raise private_bus.SafetyError(f"refusing to serve on the machine's system bus {address}")
    connection = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    recorder = Recorder()
    loop = GLib.MainLoop()

    def register(path, xml, handler, get_property=None):
        for iface in Gio.DBusNodeInfo.new_for_xml(xml).interfaces:
            connection.register_object(path, iface, handler, get_property, None)

    def answer(invocation, out_signature, value, delay, fail):
        def reply():
            if fail:
                invocation.return_dbus_error(fail, "refused by the test")
            elif out_signature:
                invocation.return_value(GLib.Variant(f"({out_signature})", (value,)))
            else:
                invocation.return_value(None)
            return False
        if delay:
            GLib.timeout_add(int(delay * 1000), reply)
        else:
            reply()

    def recorder_call(_conn, _sender, _path, _iface, method, _params, invocation):
        if method == "GetCalls":
            invocation.return_value(GLib.Variant("(a(ds))", (recorder.calls,)))
        else:
            recorder.calls.clear()
            invocation.return_value(None)

    register(RECORDER_PATH, RECORDER_XML, recorder_call)
    names = []
    for wanted_one in wanted:
        key, _, option_text = wanted_one.partition(":")
        options = dict(item.partition("=")[::2] for item in option_text.split(",") if item)
        fail = ("org.freedesktop.DBus.Error.Failed" if "fail" in options else
                "org.freedesktop.DBus.Error.UnknownMethod" if "unserved" in options else None)
        delay = float(options.get("delay", 0))
        if key == "logind":
            name = LOGIND
            manager_out = {m.name: "".join(a.signature for a in m.out_args)
                           for m in Gio.DBusNodeInfo.new_for_xml(LOGIND_MANAGER_XML).interfaces[0].methods}
            values = {"ListInhibitors": [], "GetSessionByPID": SESSION_PATH, "GetSession": SESSION_PATH}

            def logind_call(_conn, _sender, _path, _iface, method, _params, invocation,
                            manager_out=manager_out, values=values, options=options, delay=delay, fail=fail):
                recorder.record(invocation)
                value = values.get(method, options.get(method, "yes"))
                answer(invocation, manager_out[method], value, delay, fail)

            register(LOGIND_PATH, LOGIND_MANAGER_XML, logind_call)
            register(SESSION_PATH, LOGIND_SESSION_XML, None,
                     lambda *_: GLib.Variant("s", SESSION_ID))
        else:
            name, objects = SERVICES[key]
            for path, xml in objects:
                def call(_conn, _sender, _path, _iface, _method, _params, invocation, delay=delay, fail=fail):
                    recorder.record(invocation)
                    answer(invocation, "", None, delay, fail)
                register(path, xml, call)
        reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "RequestName", GLib.Variant("(su)", (name, 4)), None,
                                     Gio.DBusCallFlags.NONE, -1, None)
        if reply.unpack()[0] != 1:
            raise RuntimeError(f"{name} is already owned on {address}")
        names.append(name)

    print(json.dumps({"pid": os.getpid(), "names": names}), flush=True)
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda *_: (loop.quit(), False)[1])
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: (loop.quit(), False)[1])
    loop.run()


class RecordingServices:
    """recording_services.py run as a child on `bus` (a private_bus.PrivateBus)."""

    def __init__(self, bus, wanted, log_path=None):
        self.bus = bus
        log = open(log_path, "w", encoding="utf-8") if log_path else subprocess.DEVNULL
        self.proc = subprocess.Popen([PYTHON, os.path.abspath(__file__), bus.address, *wanted],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True)
        if log_path:
            log.close()
        info = json.loads(self.proc.stdout.readline() or "{}")
        if info.get("pid") != self.proc.pid:
            private_bus.end_process(self.proc)
            raise RuntimeError(f"recording_services.py did not start {wanted}")
        self.pid = self.proc.pid
        self.names = info["names"]

    def _recorder(self, method):
        return self.bus.connection().call_blocking(self.names[0], RECORDER_PATH, "org.vuvuviro.Recorder",
                                                   method, "", ())

    def calls(self):
        """[(seconds since the start, "NAME PATH INTERFACE.METHOD(ARGS)")] in order."""
        return [(float(t), str(text)) for t, text in self._recorder("GetCalls")]

    def clear_calls(self):
        self._recorder("ClearCalls")

    def require_owns_logind(self):
        owner = self.bus.owner_pid(LOGIND)
        if owner != self.pid:
            raise private_bus.SafetyError(f"{LOGIND} belongs to PID {owner}, not to the recording logind {self.pid}")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(3)
            except subprocess.TimeoutExpired:
                private_bus.end_process(self.proc)
        self.proc.stdout.close()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    serve(sys.argv[1], sys.argv[2:])
