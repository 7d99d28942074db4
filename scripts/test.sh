#!/usr/bin/env bash
# Installs what is missing (every list in scripts/packages/), then builds and
# tests three ways:
#   default   GCC, release with debug info: every test (build/);
#   sanitize  GCC with AddressSanitizer and UndefinedBehaviorSanitizer: every
#             test but the desktop tests on the three window managers beyond
#             openbox, the benchmark's probe and the package checks
#             (build-sanitize/);
#   clang     clang with the same sanitizers: everything builds, the fuzz
#             targets run on their corpora, and the style checks (clang-tidy,
#             clang-format) run (build-clang/).
# Stops at the first preset whose build or tests fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in default sanitize clang; do
  echo "== preset $preset"
  cmake --preset "$preset" -G Ninja >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
