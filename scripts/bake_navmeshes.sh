#!/bin/sh
# Bakes the navmesh of every scene in content/scenes.json into content/scenes/NAME.navmesh, the
# file the scene loads with while it still matches the scene's colliders (docs/navigation.md).
# Run it after changing a level's static geometry or its NavMeshSettings; the navmesh test
# fails until the files match again. Builds the debug runner first.
set -eu
cd "$(dirname "$0")/.."
cmake --build --preset debug --target campaign-run >/dev/null
runner=build/debug/app/campaign-run/campaign-run
scenario=$(mktemp)
trap 'rm -f "$scenario"' EXIT
echo "navmesh bake" >"$scenario"
for scene in $(python3 -c 'import json; print(" ".join(str(s) for s in json.load(open("content/scenes.json"))["scenes"]))'); do
  "$runner" --content content --scene "$scene" --scenario "$scenario"
  if [ -f "content/scenes/$scene.navmesh" ]; then echo "baked content/scenes/$scene.navmesh"; fi
done
