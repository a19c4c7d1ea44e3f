#!/usr/bin/env bash
# Installs the build into a scratch prefix as a package would, then uses it as a player would:
# from another folder, with the data found beside the programs; the desktop entry and AppStream
# metadata validated; the package built and its contents listed.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
prefix=$scratch/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in games/campaign games/campaign-run share/games/campaign/scenes.json \
  share/applications/org.campaigngame.Campaign.desktop \
  share/metainfo/org.campaigngame.Campaign.metainfo.xml share/man/man6/campaign.6 \
  share/man/man6/campaign-run.6 share/doc/campaign/copyright; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
for size in 16 24 32 48 64 128 256; do
  [ -e "$prefix/share/icons/hicolor/${size}x${size}/apps/campaign.png" ] || fail "no ${size}px icon"
done
"$prefix/games/campaign" --version | grep -qx "campaign [0-9.]*" || fail "campaign --version"
"$prefix/games/campaign-run" --version | grep -qx "campaign-run [0-9.]*" || fail "--version"
# From the root folder, with no --content: the demo's data is the installed one.
(cd / && "$prefix/games/campaign-run" --demo) >"$scratch/demo.txt" || fail "the demo failed"
grep -q "^The run played to its end.$" "$scratch/demo.txt" || fail "demo: $(cat "$scratch/demo.txt")"
grep -q "level 1: .* completed after" "$scratch/demo.txt" || fail "demo: $(cat "$scratch/demo.txt")"
! ldd "$prefix/games/campaign-run" | grep -q libjvm || fail "campaign-run links libjvm"
desktop-file-validate "$prefix/share/applications/org.campaigngame.Campaign.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.campaigngame.Campaign.metainfo.xml" \
  >/dev/null || fail "appstreamcli refuses the metainfo"
if command -v man >/dev/null; then
  for page in campaign campaign-run; do
    [ -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/$page.6" 2>&1 \
      >/dev/null)" ] || fail "$page.6 has troff warnings"
  done
fi
# The package: built by CPack from the same install rules, holding what a player needs.
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >/dev/null)
deb=$(ls "$scratch"/pkg/campaign_*.deb)
dpkg-deb -c "$deb" >"$scratch/contents.txt"
for f in ./usr/games/campaign ./usr/games/campaign-run ./usr/share/games/campaign/scenes.json \
  ./usr/share/applications/org.campaigngame.Campaign.desktop \
  ./usr/share/icons/hicolor/256x256/apps/campaign.png ./usr/share/man/man6/campaign.6; do
  grep -q " $f\$" "$scratch/contents.txt" || fail "$f not in the package"
done
dpkg-deb -f "$deb" Depends | grep -q "fonts-wqy-microhei" || fail "the package needs the font"
echo "installed, played from /, validated, packaged: $(basename "$deb")"
