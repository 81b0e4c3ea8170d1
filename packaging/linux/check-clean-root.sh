#!/usr/bin/env bash
# Installs the built packages in a clean Debian 12 root (made with debootstrap, or one given) with apt, as a player
# would, and plays one headless match there with the installed game. Needs root and a Debian mirror; it is not
# part of the test suite.
#   sudo packaging/linux/check-clean-root.sh GAME.deb DATA.deb [ROOT]
# Without ROOT a fresh one is made in a scratch folder and removed at the end.
set -euo pipefail
deb=$(realpath "$1")
data_deb=$(realpath "$2")
root=${3:-}
fail() { echo "check-clean-root: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot)"
if [ -z "$root" ]; then
  command -v debootstrap >/dev/null || fail "debootstrap is missing (apt install debootstrap)"
  root=$(mktemp -d "${TMPDIR:-/tmp}/glamora-clean-root.XXXXXX")
  trap 'umount "$root/proc" 2>/dev/null || true; rm -rf "$root"' EXIT
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.log" 2>&1 ||
    fail "debootstrap failed (see $root.log)"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/proc" && mount -t proc proc "$root/proc"
cp "$deb" "$data_deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games HOME=/root LANG=C.UTF-8 "$@"; }
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "/tmp/$(basename "$deb")" "/tmp/$(basename "$data_deb")" >/dev/null
in_root dpkg -s glamora glamora-data | grep -E '^(Package|Status|Version):'
in_root glamora --version
# No display in the root: a plain launch says so and exits 1; --headless plays on purpose.
set +e
no_display=$(in_root glamora 2>&1)
code=$?
set -e
[ "$code" -eq 1 ] || fail "a launch with no display exited $code: $no_display"
echo "no display: $no_display"
in_root env SDL_AUDIODRIVER=dummy glamora --headless --autoplay 1 --seed 3 || fail "the headless match failed"
# The fonts come from the font packages apt installed beside the game: the main menu draws its texts with them.
in_root env SDL_AUDIODRIVER=dummy glamora --headless --data-dir /tmp/glamora-menu --screenshot MainScene /tmp/menu.png
[ "$(stat -c %s "$root/tmp/menu.png")" -gt 100000 ] || fail "the main menu's screenshot is nearly empty"
for font in display text text-regular fallback; do
  [ -s "$root/usr/share/glamora/fonts/$font.ttf" ] || fail "$font.ttf links to nothing in the installed system"
done
umount "$root/proc"
echo "check-clean-root: installed with apt in a clean Debian 12 root and played a headless match"
