#!/usr/bin/env bash
# Installs the Debian packages that are not installed yet, from the lists in
# scripts/packages/: one or more names per line, '#' starts a comment.
#
#   install-deps.sh           everything: run/*.txt and every area's *.txt
#                             with what its tests and benchmarks need
#                             (scripts/test.sh)
#   install-deps.sh LIST...   only the lists named, each a file or a folder of
#                             lists under scripts/packages: "run" is what
#                             building and running need, "run/build.txt" what
#                             building alone needs (scripts/run.sh)
#
# Runs as root (or through sudo when available).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=()
[ $# -eq 0 ] && set -- run .
for name in "$@"; do
  path=$here/packages/$name
  if [ -d "$path" ]; then lists+=("$path"/*.txt)
  elif [ -f "$path" ]; then lists+=("$path")
  else echo "$0: no package list scripts/packages/$name" >&2; exit 2
  fi
done
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
