#!/bin/sh
# The desktop's start-up: wall time from starting `campaign` to its first frame of the main
# menu shown and the program gone again (so a little more than the start alone), the median of
# RUNS runs. Needs a display (run it under `xvfb-run -a` without one).
#   scripts/startup_time.sh [CAMPAIGN] [RUNS]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/release/app/desktop/campaign}
runs=${2:-21}
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  XDG_STATE_HOME=$state XDG_DATA_HOME=$state XDG_CONFIG_HOME=$state \
    "$bin" --content "$here/content" --scene start --frames 1 --no-sound >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
  i=$((i + 1))
done | sort -n | awk '{ t[NR] = $1 } END { m = t[int((NR + 1) / 2)];
  printf "start-up to the main menu: median %.3f s of %d runs (fastest %.3f, slowest %.3f)\n",
         m / 1e6, NR, t[1] / 1e6, t[NR] / 1e6 }'
