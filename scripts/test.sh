#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless (no display or sound device needed).
#   scripts/test.sh            the release build, then the address+undefined sanitizer build
#   scripts/test.sh release    one preset only (release, debug or asan)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(nproc)
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(release asan)
for preset in "${presets[@]}"; do
  echo "== $preset"
  t0=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  t1=$SECONDS
  ctest --preset "$preset" -j "$jobs"
  echo "== $preset: built in $((t1 - t0)) s, suite in $((SECONDS - t1)) s"
done
