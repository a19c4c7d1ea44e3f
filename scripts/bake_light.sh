#!/bin/sh
# Bakes the light of every scene in content/scenes.json, and of the desktop's and the player's
# test scenes, into scenes/NAME.light beside each scene file (docs/desktop.md, "Baked light"):
# the file the 3D view lights a level with while it still matches the level's fixed geometry and
# lights. Run it after changing a level's fixed things, its sun or its lamps; the baked-light test
# fails until the files match again. Builds the release baker first (its rays take a few seconds a
# level there, a minute in a debug build).
set -eu
cd "$(dirname "$0")/.."
[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build --preset release --target bake-light >/dev/null
baker=build/release/app/desktop/bake-light
for content in content app/desktop/tests/scenes tests/scenarios/player/scenes; do
  scenes=$(python3 -c 'import json, sys; print(" ".join(json.load(open(sys.argv[1]))["scenes"]))' \
    "$content/scenes.json")
  # shellcheck disable=SC2086
  "$baker" --content "$content" $scenes
done
