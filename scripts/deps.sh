#!/usr/bin/env bash
# Installs the Debian packages the build needs, or says exactly what to run.
#   deps.sh play   what building and playing the game need
#   deps.sh        that and what the tests, sanitizers, fuzzing and benchmarks need
set -euo pipefail
play=(build-essential cmake ninja-build pkg-config libsqlite3-dev libbullet-dev librecast-dev
  nlohmann-json3-dev libcli11-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libepoxy-dev
  libglm-dev libimgui-dev libtinygltf-dev libgl1-mesa-dri libopenal-dev libsndfile1-dev zlib1g-dev
  fonts-wqy-microhei)
test=(clang libclang-rt-14-dev clang-format libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  openjdk-17-jdk-headless python3 python3-jsonschema desktop-file-utils appstream python3-numpy
  python3-soundfile)
case "${1:-test}" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
