#!/usr/bin/python3
"""Xfce's real session manager, xfce4-session from Debian, on a desktop of
desktop_rig.

The desktop must be made without openbox (`Desktop(..., window_manager=
False)`): with no saved session, xfce4-session starts its fallback session,
which here is xfwm4 plus the given clients, written into the desktop's own
XDG_CONFIG_HOME. xfconfd, which xfce4-session reads its settings from, is
started on the desktop's private session bus (that bus starts nothing by
activation); the autostart entries of /etc/xdg are hidden, and the agents
xfce4-session could start are off. Everything runs with the desktop's
environment, so its power calls reach the desktop's logind mock, never the
machine's.

    with Desktop(folder, window_manager=False) as desk:
        session = XfceSession(desk, clients=[[CLIENT, notes]])
        env = session.client_environment()   # SESSION_MANAGER and the desktop name
        ...
        session.proc.wait(20)                 # ends when the session ends
"""

import glob
import os
from xml.sax.saxutils import quoteattr

from desktop_rig import wait_until

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
DESKTOP_NAME = {"XDG_CURRENT_DESKTOP": "XFCE"}


def _fallback_session(clients):
    commands = [["xfwm4"]] + [list(map(str, client)) for client in clients]
    entries = []
    for number, command in enumerate(commands):
        values = "".join(f'<value type="string" value={quoteattr(arg)}/>' for arg in command)
        entries.append(f'<property name="Client{number}_Command" type="array">{values}</property>'
                       f'<property name="Client{number}_Priority" type="int" value="{15 + 5 * number}"/>'
                       f'<property name="Client{number}_PerScreen" type="bool" value="false"/>')
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SaveOnExit" type="bool" value="false"/>
  </property>
  <property name="startup" type="empty">
    <property name="ssh-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
    <property name="gpg-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="{len(commands)}"/>
      {"".join(entries)}
    </property>
  </property>
</channel>
"""


class XfceSession:
    """xfconfd and xfce4-session started on `desk`; waits until xfwm4 manages
    the screen and the tray host's strut is in the work area."""

    def __init__(self, desk, clients=(), timeout=30):
        self.desk = desk
        config = desk.env["XDG_CONFIG_HOME"]
        channels = os.path.join(config, "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channels, exist_ok=True)
        with open(os.path.join(channels, "xfce4-session.xml"), "w", encoding="utf-8") as out:
            out.write(_fallback_session(clients))
        autostart = os.path.join(config, "autostart")
        os.makedirs(autostart, exist_ok=True)
        for entry in glob.glob("/etc/xdg/autostart/*.desktop"):
            with open(os.path.join(autostart, os.path.basename(entry)), "w", encoding="utf-8") as out:
                out.write("[Desktop Entry]\nHidden=true\n")

        self.xfconfd = desk.start([XFCONFD], name="xfconfd", env=DESKTOP_NAME)
        wait_until(lambda: desk.session_bus.owner_pid("org.xfce.Xfconf"), timeout, "xfconfd on the session bus")
        self.proc = desk.start(["xfce4-session"], name="xfce4-session", env=DESKTOP_NAME)
        wait_until(lambda: desk.session_bus.owner_pid("org.xfce.SessionManager") == self.proc.pid, timeout,
                   "xfce4-session on the session bus")
        wait_until(lambda: "window id" in desk.prop(None, "_NET_SUPPORTING_WM_CHECK"), timeout, "xfwm4")
        desk.wait_work_area(timeout)

    def client_environment(self):
        """What a program started in the session has from it: the session
        manager's address (taken from a client it started) and the desktop's
        name."""
        address = wait_until(self._session_manager_address, 10, "a client of xfce4-session")
        return dict(DESKTOP_NAME, SESSION_MANAGER=address)

    def _session_manager_address(self):
        for child in _children(self.proc.pid):
            try:
                with open(f"/proc/{child}/environ", "rb") as environ:
                    for item in environ.read().split(b"\0"):
                        if item.startswith(b"SESSION_MANAGER="):
                            return item.split(b"=", 1)[1].decode()
            except OSError:
                continue
        return None


def _children(pid):
    """PIDs whose parent is `pid`."""
    found = []
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat, encoding="utf-8", errors="replace") as text:
                fields = text.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(stat.split("/")[2]))
    return found
