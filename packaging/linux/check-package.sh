#!/usr/bin/env bash
# Checks the built Debian packages as a packager and a user's system would see them: lintian (no error, no warning),
# the fields, then both unpacked into a scratch root (dpkg -x), the installed game run from there (its version, a
# headless screenshot of the main menu, also from the 2x art set), and the desktop entry, the AppStream metadata, the icons, the man pages, the
# documentation and the fonts' links validated.
#   packaging/linux/check-package.sh GAME.deb DATA.deb [EMULATOR]
# EMULATOR (for instance qemu-aarch64-static) runs a foreign architecture's binary.
set -euo pipefail
deb=$1
data_deb=$2
emulator=${3:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

# lintian: every error and warning fails (informational and pedantic tags are shown, not counted).
command -v lintian >/dev/null || fail "lintian is missing (scripts/setup.sh installs it)"
lint=$(lintian --info --display-experimental --pedantic --tag-display-limit 0 "$deb" "$data_deb" 2>&1) || true
[ -z "$lint" ] || echo "$lint"
if grep -qE '^[EW]: ' <<<"$lint"; then fail "lintian reports errors or warnings"; fi
if grep -qE '^(error|warning)|internal error' <<<"$lint"; then fail "lintian did not run cleanly"; fi

for d in "$deb" "$data_deb"; do
  dpkg-deb --info "$d" | grep -E '^ (Package|Version|Architecture|Depends|Installed-Size|Section):'
done
[ "$(dpkg-deb --field "$data_deb" Architecture)" = all ] || fail "glamora-data is not architecture-independent"
depends=$(dpkg-deb --field "$deb" Depends)
grep -q libsdl2 <<<"$depends" || fail "Depends does not name the SDL libraries it links"
for library in libfribidi0 libunibreak1 libthai0; do
  grep -q "$library" <<<"$depends" || fail "Depends does not name $library, which the text layout links"
done
grep -q "glamora-data (= $(dpkg-deb --field "$deb" Version))" <<<"$depends" || fail "glamora does not depend on its data"
for font in fonts-quicksand fonts-leckerli-one fonts-droid-fallback fonts-noto-core fonts-symbola; do
  dpkg-deb --field "$data_deb" Depends | grep -q "$font" || fail "glamora-data does not depend on $font"
done

dpkg -x "$deb" "$root"
dpkg -x "$data_deb" "$root"
usr=$root/usr
for f in games/glamora games/glamora-content-server share/glamora/layouts/MainScene.json \
         share/applications/io.glamora.Glamora.desktop share/metainfo/io.glamora.Glamora.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.glamora.Glamora.svg share/man/man6/glamora.6.gz \
         share/man/man6/glamora-content-server.6.gz share/glamora/screenshots/main-menu.png \
         share/glamora/screenshots/second.png; do
  [ -e "$usr/$f" ] || fail "missing /usr/$f"
done
[ ! -e "$usr/bin" ] || fail "programs in /usr/bin: a game's go in /usr/games"
for package in glamora glamora-data; do
  for f in copyright changelog.gz; do
    [ -s "$usr/share/doc/$package/$f" ] || fail "no /usr/share/doc/$package/$f"
  done
done
grep -q '^License: Expat' "$usr/share/doc/glamora/copyright" || fail "the copyright file does not give the game's licence"
for size in 16 24 32 48 64 128 256 512; do
  [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/io.glamora.Glamora.png" ] || fail "no ${size}x${size} icon"
done

desktop=$usr/share/applications/io.glamora.Glamora.desktop
desktop-file-validate "$desktop"
grep -q '^Categories=.*Game;' "$desktop" || fail "not in the Game category"
grep -qx 'StartupWMClass=io.glamora.Glamora' "$desktop" || fail "StartupWMClass is not the desktop id"
grep -qx 'X-Purism-FormFactor=Workstation;Mobile;' "$desktop" || fail "not listed for phones"
metainfo=$usr/share/metainfo/io.glamora.Glamora.metainfo.xml
appstreamcli validate --no-net "$metainfo"
grep -q '<content_attribute id="money-advertising">' "$metainfo" || fail "the content rating does not say the game shows ads"
for page in glamora glamora-content-server; do
  man=$usr/share/man/man6/$page.6.gz
  gzip -t "$man"
  text=$(zcat "$man")
  for section in FILES ENVIRONMENT "EXIT STATUS"; do
    grep -q "^\.SH \"\?$section\"\?" <<<"$text" || fail "the $page man page has no $section section"
  done
  # the parser's type tags are not the reader's business
  if grep -qE '\b(TEXT|INT|FLOAT|UINT|REQUIRED)\b|:N\b| x 2\b' <<<"$text"; then fail "type tags in the $page man page"; fi
done
zcat "$usr/share/man/man6/glamora.6.gz" | grep -q '^\.SH KEYS' || fail "the glamora man page has no KEYS section"

# The fonts are links into the font packages: here the system's own font folder stands in for them.
for font in display text text-regular fallback; do
  link=$usr/share/glamora/fonts/$font.ttf
  [ -L "$link" ] || fail "$font.ttf is not a link to a font package's file"
  [[ $(readlink "$link") == ../../fonts/* ]] || fail "$font.ttf links to $(readlink "$link"), not into /usr/share/fonts"
done
ln -s /usr/share/fonts "$usr/share/fonts"
for font in display text text-regular fallback; do
  [ -s "$usr/share/glamora/fonts/$font.ttf" ] || fail "$font.ttf links to nothing"
done

version=$($emulator "$usr/games/glamora" --version)
echo "installed: $version"
[[ $version == "glamora "* ]] || fail "--version printed '$version'"
data=$root/data
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  $emulator "$usr/games/glamora" --headless --data-dir "$data" --screenshot MainScene "$root/menu.png"
[ "$(head -c 8 "$root/menu.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "the screenshot is no PNG"
[ "$(stat -c %s "$root/menu.png")" -gt 100000 ] || fail "the main menu's screenshot is nearly empty"
# Both art sets: the plain one and the 2x set for dense screens, which draws the same screen more finely.
[ -s "$usr/share/glamora/atlases-2x/ui.json" ] || fail "no 2x art set in share/glamora/atlases-2x"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  $emulator "$usr/games/glamora" --headless --data-dir "$data" --art-scale 2 --screenshot MainScene "$root/menu-2x.png"
[ "$(stat -c %s "$root/menu-2x.png")" -gt "$(stat -c %s "$root/menu.png")" ] ||
  fail "the main menu drawn from the 2x set holds no more detail than the plain one"
echo "check-package: $(basename "$deb") and $(basename "$data_deb") are good"
