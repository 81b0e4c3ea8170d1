#!/usr/bin/env bash
# Cross-builds the game and its whole test suite for 64-bit Arm Linux (the phone build) and runs the suite under
# qemu-user. The build-time tools come from the native release build, which this builds first.
# The suite's package test leaves the arm64 Debian package in build/arm64/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --arm64
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$jobs"
ctest --preset arm64 -j "$jobs"
