#!/usr/bin/env bash
# Installs what building and running need (scripts/packages/run/: the
# virtual desktop's packages only when there is no display), builds the
# utility alone, without tests and benchmarks, into build-app/ (preset "app")
# and starts it.
#
# With DISPLAY set it runs on that display, as any desktop program (its exit
# actions then act on this machine). Without a display it starts a private
# virtual desktop (Xvfb, openbox, the tray host trayer, a session bus and a
# private system bus whose logind is a mock, so that nothing can power the
# machine off, with their own XDG_CONFIG_HOME and XDG_RUNTIME_DIR), starts the
# utility there, saves a screenshot of the desktop once the bar has come to
# rest and prints where it is, then prints each action the mock logind
# receives until the utility ends or Ctrl-C is pressed.
# Extra arguments go to the virtual desktop (--once: stop after the screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}" ]; then
  scripts/install-deps.sh run/build.txt
else
  scripts/install-deps.sh run
fi
cmake --preset app -G Ninja >/dev/null
cmake --build --preset app --target DErerevov -j "$(nproc)"
binary=build-app/app/DErerevov
[ -x "$binary" ] || { echo "DErerevov was not built" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ]; then
  exec "$binary"
fi
exec /usr/bin/python3 tests/support/desktop_rig.py show --artefacts build-app/run-desktop "$@" "$binary"
