#!/usr/bin/python3
"""Desktop benchmark of the utility's real binary against a peer on a virtual desktop.

    desktop_bench.py BINARY --peer PEER --first-paint PROBE [--runs N] [--idle SECONDS] [--artefacts DIR]

Measures BINARY and the peer (a bare Qt window of the bar's kind with six
text buttons) in the same run, on one virtual desktop of their own (Xvfb,
openbox, the tray host trayer, private session and system buses with the
logind mock, its own HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR), each program
started by the probe in a network namespace of its own, so that no other
copy running on the machine can turn a start into a second copy:

  * first paint: from the end of the program's exec to the first pixels of
    its window "DErerevov" on the screen, as X DAMAGE reports them to the
    probe (the tray icon's window, which bears the same name, does not
    count); median of --runs starts, the two programs taking turns; and the
    processor time the program had used by then;
  * peak RSS: the kernel's high-water mark (VmHWM) after the idle interval;
  * idle wakeups per second: voluntary context switches of all its threads
    over --idle seconds once its window has come to rest.

Prints each figure with its ratio to the peer and its goal; ends with status
1 when a goal is not met.
"""

import argparse
import glob
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from desktop_rig import Desktop  # noqa: E402

WINDOW = "DErerevov"
FIRST_PAINT = re.compile(r"^first paint: pid (\d+) window (0x[0-9a-f]+) ms ([0-9.]+) cpu-ms ([0-9.]+)$", re.M)
# (key, goal, goal is a ratio to the peer); no goal for the processor time,
# which is shown because a busy machine disturbs it far less than the first
# paint's wall-clock time.
GOALS = [("first paint (ms)", 1.3, True), ("CPU to first paint (ms)", None, True), ("peak RSS (MB)", 1.25, True),
         ("idle wakeups per s", 2.0, False)]


def voluntary_switches(pid):
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status, encoding="ascii") as text:
                for line in text:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that just ended
    return total


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as text:
        for line in text:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


class Start:
    """One start of a program through the first-paint probe."""

    def __init__(self, desk, probe, program, label):
        self.proc = desk.start([probe, "--own-network", WINDOW, program], name=label)

        def reported():
            match = FIRST_PAINT.search(self.proc.log())
            if match or self.proc.alive():
                return match
            raise RuntimeError(f"{label} ended before its first paint:\n{self.proc.log()}")
        match = desk.wait_until(reported, 30, f"the first paint of {label}")
        self.pid, self.window = int(match.group(1)), int(match.group(2), 16)
        self.ms, self.cpu_ms = float(match.group(3)), float(match.group(4))

    def end(self):
        self.proc.end()


def idle_figures(desk, start, idle):
    """Wakeups per second over `idle` seconds once the window is at rest, then the peak RSS."""
    desk.wait_at_rest(start.window, timeout=30)
    before = voluntary_switches(start.pid)
    time.sleep(idle)  # the measuring interval itself
    wakeups = (voluntary_switches(start.pid) - before) / idle
    if not start.proc.alive():
        raise RuntimeError(f"{start.proc.name} ended during the idle measurement")
    return wakeups, peak_rss_mb(start.pid)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--peer", required=True)
    parser.add_argument("--first-paint", required=True, help="the probe, bench/first_paint.cpp")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--idle", type=float, default=10.0)
    parser.add_argument("--artefacts", default="bench-desktop-artefacts")
    args = parser.parse_args()

    programs = {"DErerevov": args.binary, "peer": args.peer}
    paints = {label: [] for label in programs}
    cpu = {label: [] for label in programs}
    figures = {}
    with Desktop(args.artefacts) as desk:
        for run in range(args.runs):
            # Taking turns, so that a busy spell of the machine falls on both.
            for label in (list(programs) if run % 2 == 0 else list(reversed(programs))):
                start = Start(desk, args.first_paint, programs[label], label)
                paints[label].append(start.ms)
                cpu[label].append(start.cpu_ms)
                start.end()
        for label, program in programs.items():
            start = Start(desk, args.first_paint, program, label)
            wakeups, rss = idle_figures(desk, start, args.idle)
            desk.screenshot(f"idle-{label}")
            start.end()
            figures[label] = {"first paint (ms)": statistics.median(paints[label]),
                              "CPU to first paint (ms)": statistics.median(cpu[label]), "peak RSS (MB)": rss,
                              "idle wakeups per s": wakeups}

    for label, values in paints.items():
        print(f"first paints of {label} (ms): " + " ".join(f"{v:.1f}" for v in sorted(values)))
    print(f"{'measure':<24}{'DErerevov':>11}{'peer':>9}{'ratio':>8}{'goal':>10}  met")
    met_all = True
    for key, goal, relative in GOALS:
        ours, peer = figures["DErerevov"][key], figures["peer"][key]
        ratio_text = f"{ours / peer:8.2f}" if peer else f"{'-':>8}"
        if goal is None:
            print(f"{key:<24}{ours:11.1f}{peer:9.1f}{ratio_text}{'-':>10}")
            continue
        met = (ours / peer if relative else ours) <= goal
        met_all &= met
        goal_text = f"<= {goal:.2f}x" if relative else f"<= {goal:.1f}"
        print(f"{key:<24}{ours:11.1f}{peer:9.1f}{ratio_text}{goal_text:>10}  {'yes' if met else 'NO'}")
    return 0 if met_all else 1


if __name__ == "__main__":
    sys.exit(main())
