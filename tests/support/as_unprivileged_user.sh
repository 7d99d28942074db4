#!/usr/bin/env bash
# Runs a test program as the unprivileged user nobody when the suite runs as
# root, for the tests that root would pass for the wrong reason (root writes
# into read-only folders). Not root: exits 77 (skipped), as the program's
# own run already covered them.
#   as_unprivileged_user.sh PROGRAM ARGS...
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the tests ran as this user already"
  exit 77
fi
# A folder of nobody's own for the test's temporary files.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chown nobody:nogroup "$scratch"
exec setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$scratch" TMPDIR="$scratch" "$@"
