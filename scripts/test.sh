#!/usr/bin/env bash
# Installs what is missing (every list in scripts/packages/), builds
# everything with the default preset into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --preset default -j "$(nproc)" --timeout 600
