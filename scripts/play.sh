#!/usr/bin/env bash
# Sets up, builds and plays the game. With no display it says so and plays a headless demo instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/bin/glamora "$@"
