#!/usr/bin/env bash
# Installs the Debian packages that are not installed yet, from the lists in
# scripts/packages/: one or more names per line, '#' starts a comment.
#
#   install-deps.sh run   what building and running the utility need:
#                         scripts/packages/run/*.txt (scripts/run.sh)
#   install-deps.sh       everything: run/*.txt and every area's *.txt with
#                         what its tests and benchmarks need (scripts/test.sh)
#
# Runs as root (or through sudo when available).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case ${1:-all} in
  run) lists=("$here"/packages/run/*.txt) ;;
  all) lists=("$here"/packages/run/*.txt "$here"/packages/*.txt) ;;
  *) echo "usage: $0 [run|all]" >&2; exit 2 ;;
esac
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
