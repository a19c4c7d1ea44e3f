#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: the desktop window when a display is
# there, otherwise the headless demo with a readable summary.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset release >/dev/null
# Only what it plays: the headless runner, and the desktop window where SDL2 is there.
targets=(campaign-run)
cmake --build --preset release --target help | grep -q "^campaign:" && targets+=(campaign)
cmake --build --preset release -j "$(nproc)" --target "${targets[@]}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/release/app/desktop/campaign ]; then
  exec build/release/app/desktop/campaign --content content "$@"
fi
exec build/release/app/campaign-run/campaign-run --content content \
  --scenario content/demo/demo.scn --summary "$@"
