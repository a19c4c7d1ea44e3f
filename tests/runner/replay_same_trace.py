"""Plays a scenario that enters a level again and again in one run and checks that every play
after the first gives the same trace (clocks and scenario line numbers aside; the first play is
entered through the menus, the others by loading the level). Usage: replay_same_trace.py RUNNER
CONTENT SCENARIO SCENE OUT."""
import json
import subprocess
import sys

runner, content, scenario, scene, out = sys.argv[1:6]
run = subprocess.run([runner, "--content", content, "--scenario", scenario, "--trace", out],
                     capture_output=True, text=True)
if run.returncode != 0:
    sys.exit(f"the scenario failed ({run.returncode}): {run.stderr}")
plays = []
with open(out) as f:
    for line in f:
        r = json.loads(line)
        if r["kind"] == "scene.loaded" and r.get("scene") == scene:
            plays.append([])
            start = r["frame"]
        if plays:
            r = {k: v for k, v in r.items() if k not in ("game", "real", "line")}
            r["frame"] -= start
            plays[-1].append(json.dumps(r, sort_keys=True))
# The last load starts a play the scenario does not make.
plays = plays[:-1]
if len(plays) < 3:
    sys.exit(f"{len(plays)} plays of {scene}; the scenario should make at least 3")
ends = [sum('"kind": "autoplay"' in r and "level ended" in r for r in p) for p in plays]
if ends != [1] * len(plays):
    sys.exit(f"not every play ended the level: {ends}")
for n, play in enumerate(plays[2:], start=3):
    for i, (a, b) in enumerate(zip(plays[1], play)):
        if a != b:
            sys.exit(f"play {n} differs from play 2 at record {i}:\n  {a}\n  {b}")
    if len(play) != len(plays[1]):
        sys.exit(f"play {n} has {len(play)} records, play 2 {len(plays[1])}")
print(f"{len(plays)} plays of {scene}; plays 2 to {len(plays)} alike, {len(plays[1])} records")
