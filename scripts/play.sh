#!/usr/bin/env bash
# Sets up, builds and plays the game, with the local content server beside it: the server serves the build's
# content folder (the events' table bundles, the content list and its bundles) on a free loopback port, the game
# gets its address with --content-url, and the server stops when the game ends. Given a --content-url of your own
# (another machine, a CDN), no server is started. With no display it says so and plays a headless demo instead:
# three whole matches through the screens, as a player would, in a scratch folder (the saved game is not touched).
# It builds only the game, its content server and the game's assets, not the tests or the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
if [ ! -x build/release/bin/glamora ]; then
  echo "play: building the game and drawing its art; the first build takes a few minutes"
fi
cmake --build --preset release -j "$(nproc)" --target glamora glamora-content-server glamora_assets

game=build/release/bin/glamora
args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  # The autoplay plays in a fresh folder of its own, removed when it ends.
  echo "play: no display here; playing three matches headless instead, in a scratch folder"
  args=(--headless --autoplay 3)
fi

own_url=no
for a in "${args[@]}"; do
  case "$a" in --content-url|--content-url=*) own_url=yes ;; esac
done
content=build/release/share/glamora/content
if [ "$own_url" = no ]; then
  coproc SERVER { exec build/release/bin/glamora-content-server --root "$content" --port 0; }
  server_pid=$SERVER_PID
  trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
  line=""
  read -r -t 10 line <&"${SERVER[0]}" || true
  url=${line#listening on }
  if [ -n "$line" ] && [ "$url" != "$line" ]; then
    echo "play: content served from $content at $url"
    args+=(--content-url "$url")
  else
    echo "play: the content server did not start; the downloaded events and extra scenes will not load" >&2
  fi
fi
status=0
"$game" "${args[@]}" || status=$?
exit "$status"
