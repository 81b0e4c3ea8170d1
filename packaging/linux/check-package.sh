#!/usr/bin/env bash
# Checks a built Debian package as a user's system would see it: unpacks it into a scratch root (dpkg -x), runs the
# installed game from there (its version, a headless screenshot of the main menu), and validates the desktop entry,
# the AppStream metadata, the icons and the man page.
#   packaging/linux/check-package.sh PACKAGE.deb [EMULATOR]
# EMULATOR (for instance qemu-aarch64-static) runs a foreign architecture's binary.
set -euo pipefail
deb=$1
emulator=${2:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Architecture|Depends|Installed-Size):'
dpkg -x "$deb" "$root"
usr=$root/usr
for f in bin/glamora bin/glamora-content-server share/glamora/layouts/MainScene.json \
         share/applications/io.glamora.Glamora.desktop share/metainfo/io.glamora.Glamora.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.glamora.Glamora.svg share/man/man6/glamora.6.gz \
         share/glamora/screenshots/main-menu.png share/glamora/screenshots/second.png; do
  [ -e "$usr/$f" ] || fail "missing /usr/$f"
done
for size in 16 24 32 48 64 128 256 512; do
  [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/io.glamora.Glamora.png" ] || fail "no ${size}x${size} icon"
done
dpkg-deb --field "$deb" Depends | grep -q libsdl2 || fail "Depends does not name the SDL libraries it links"

desktop-file-validate "$usr/share/applications/io.glamora.Glamora.desktop"
grep -q '^Categories=.*Game;' "$usr/share/applications/io.glamora.Glamora.desktop" || fail "not in the Game category"
appstreamcli validate --no-net "$usr/share/metainfo/io.glamora.Glamora.metainfo.xml"
gzip -t "$usr/share/man/man6/glamora.6.gz"

version=$($emulator "$usr/bin/glamora" --version)
echo "installed: $version"
[[ $version == "glamora "* ]] || fail "--version printed '$version'"
data=$root/data
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  $emulator "$usr/bin/glamora" --headless --data-dir "$data" --screenshot MainScene "$root/menu.png"
[ "$(head -c 8 "$root/menu.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "the screenshot is no PNG"
[ "$(stat -c %s "$root/menu.png")" -gt 100000 ] || fail "the main menu's screenshot is nearly empty"
echo "check-package: $(basename "$deb") is good"
