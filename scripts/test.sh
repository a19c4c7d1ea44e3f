#!/usr/bin/env bash
# Installs what is missing, builds the given preset (default: debug) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
# JOBS caps the parallel build and test jobs (several builds sharing one machine).
jobs="${JOBS:-$(nproc)}"
./scripts/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
# Whole levels played by the bot run once, in the optimised build: after the debug suite (the
# default, the README's command) the release build's runner plays them.
if [ "$preset" = debug ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target campaign-run
  ctest --preset release -j "$jobs" -L whole-level
fi
