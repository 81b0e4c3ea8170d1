#!/usr/bin/env bash
# Sets up, builds and plays the game. With no display it says so and plays a headless demo instead: three whole
# matches through the screens, as a player would, in a scratch folder (the saved game is not touched).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "play: no display here; playing three matches headless instead"
  exec build/release/bin/glamora --headless --autoplay 3
fi
exec build/release/bin/glamora "$@"
