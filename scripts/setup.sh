#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and test, when any is missing.
# Safe to run again: it does nothing when everything is present.
#   scripts/setup.sh          the native build
#   scripts/setup.sh --arm64  also the cross build for 64-bit Arm and qemu-user to run it
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  librsvg2-dev libcairo2-dev libstb-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libzip-dev zipcmp zipmerge ziptool libdeflate-dev
  libcpp-httplib-dev libcli11-dev libspdlog-dev libglib2.0-dev
  libfribidi-dev libunibreak-dev libthai-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-quicksand fonts-leckerli-one fonts-dejavu-core fonts-droid-fallback fonts-noto-core fonts-symbola
  xvfb xauth libx11-dev
  dpkg-dev file desktop-file-utils appstream help2man lintian
  sqlite3 vorbis-tools gettext
)

# The cross toolchain and the arm64 libraries. libsdl2-mixer-dev:arm64 installs only beside libjack-dev:arm64; the
# stb and httplib packages ship libraries, so they are needed as arm64 too; the JSON and CLI headers serve both.
arm64_packages=(
  crossbuild-essential-arm64 qemu-user-static binfmt-support
  libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-ttf-dev:arm64 libsdl2-mixer-dev:arm64 libjack-dev:arm64
  libsqlite3-dev:arm64 libcurl4-openssl-dev:arm64 libzip-dev:arm64 libcpp-httplib-dev:arm64 libspdlog-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64 libstb-dev:arm64 libdeflate-dev:arm64
  libglib2.0-dev:arm64 libfribidi-dev:arm64 libthai-dev:arm64
)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ "${1:-}" = "--arm64" ]; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
    $sudo apt-get update -qq
  fi
  packages+=("${arm64_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "glamora setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# libunibreak's Debian package is not multiarch: its arm64 library has the same path as the native one and cannot be
# installed beside it. The arm64 library is unpacked from its package into the arm64 library folder instead, where
# the cross build links it and the emulated programs load it (the header is the native package's, the same for both).
arm64_unibreak=/usr/lib/aarch64-linux-gnu/libunibreak.so
if [ "${1:-}" = "--arm64" ] && [ ! -e "$arm64_unibreak" ]; then
  unpack=$(mktemp -d)
  chmod 755 "$unpack"  # apt downloads as its own user
  (cd "$unpack" && apt-get download -qq libunibreak1:arm64)
  dpkg-deb -x "$unpack"/libunibreak1_*_arm64.deb "$unpack/root"
  $sudo cp -P "$unpack"/root/usr/lib/libunibreak.so.1* /usr/lib/aarch64-linux-gnu/
  $sudo ln -sf libunibreak.so.1 "$arm64_unibreak"
  rm -rf "$unpack"
fi

# Tests that start a program of their own need the kernel to run arm64 binaries through qemu (binfmt_misc).
if [ "${1:-}" = "--arm64" ] && [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
  [ -e /proc/sys/fs/binfmt_misc/status ] || $sudo mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || true
  $sudo update-binfmts --enable qemu-aarch64 2>/dev/null || true
  [ -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ] ||
    echo "glamora setup: this machine cannot run arm64 programs through binfmt_misc; two tests will be skipped"
fi
