#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: the desktop window when a display is
# there, otherwise the headless demo, in which the bot plays the first level, told in words.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh play
display=${DISPLAY:-}${WAYLAND_DISPLAY:-}
targets=(campaign-run)
[ -n "$display" ] && targets+=(campaign)
log=build/play/build.log
echo "Building the game (a few minutes the first time; the compiler's output goes to $log)..."
mkdir -p build/play
if ! { cmake --preset play && cmake --build --preset play -j "$(nproc)" --target "${targets[@]}"; } \
  >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "The build failed; the whole output is in $log." >&2
  exit 1
fi
if [ -n "$display" ]; then
  exec build/play/app/desktop/campaign "$@"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset), so here is the headless demo:"
echo "a first run through the menus into level 1, which the bot plays. Run this again on a"
echo "desktop to play it yourself."
echo
exec build/play/app/campaign-run/campaign-run --demo "$@"
