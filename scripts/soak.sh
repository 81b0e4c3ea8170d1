#!/usr/bin/env bash
# Soak: many whole matches in one headless process. The autoplay plays them (its own ledger checks every stored
# total after each match); this script samples the process's resident memory as it goes and checks that it grows
# less than 5% after the first 100 matches (the largest sample after match 100 against the sample at match 100).
#
#   scripts/soak.sh [MATCHES] [PRESET]     default: 1000 matches on the release build
#   scripts/soak.sh 200 asan               the sanitizer build: the run must end with no sanitizer report
# Under the sanitizers the memory figures are printed but not judged (their allocator keeps freed memory aside).
# SOAK_SAMPLES=FILE appends every sample ("MATCHES_DONE RSS_KB") to FILE.
set -euo pipefail
matches=${1:-1000}
preset=${2:-release}
root=$(cd "$(dirname "$0")/.." && pwd)
game=${GLAMORA:-$root/build/$preset/bin/glamora}
[ -x "$game" ] || { echo "soak: no game at $game (build the $preset preset first)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
work=$(mktemp -d "${TMPDIR:-/tmp}/glamora-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The game and its assets copied first, so a rebuild of the tree during the run cannot change what is played.
mkdir -p "$work/game/bin"
cp "$game" "$work/game/bin/" && cp -a "$(dirname "$game")/../share" "$work/game/"
game=$work/game/bin/$(basename "$game")
log=$work/run.log
base=${SOAK_BASELINE:-100}
[ "$matches" -gt "$base" ] || base=$((matches / 10 > 0 ? matches / 10 : 1))

start=$(date +%s%N)
# No --data-dir: the autoplay then plays in a fresh folder of its own with the gems that buy every event, so every
# event is in play from the first matches on (the game removes that folder when it ends).
"$game" --headless --autoplay "$matches" --seed 11 >"$log" 2>&1 &
pid=$!
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true; }
at_base="" peak_after=0 first=""
while kill -0 "$pid" 2>/dev/null; do
  done_matches=$(grep -c '^match ' "$log" || true)
  rss=$(rss_kb)
  [ -z "${SOAK_SAMPLES:-}" ] || [ -z "$rss" ] || echo "$done_matches $rss" >>"$SOAK_SAMPLES"
  if [ -n "$rss" ] && [ "$done_matches" -ge 1 ]; then
    [ -n "$first" ] || first=$rss
    if [ "$done_matches" -ge "$base" ]; then
      if [ -z "$at_base" ]; then at_base=$rss; fi
      [ "$rss" -le "$peak_after" ] || peak_after=$rss
    fi
  fi
  sleep 0.2
done
status=0
wait "$pid" || status=$?
seconds=$(( ($(date +%s%N) - start) / 1000000000 ))
summary=$(grep '^autoplay: ' "$log" | tail -n 1 || true)
echo "soak: $preset build, $matches matches in one process, $seconds s wall"
echo "soak: $summary"
reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" || true)
[ "$status" -eq 0 ] || { tail -n 30 "$log" >&2; echo "soak: FAILED: the game exited $status" >&2; exit 1; }
[ "$reports" -eq 0 ] || { grep -E -A20 'Sanitizer|runtime error:' "$log" | head -n 60 >&2; echo "soak: FAILED: $reports sanitizer reports" >&2; exit 1; }
[ -n "$at_base" ] || { echo "soak: FAILED: no memory sample at match $base" >&2; exit 1; }
growth=$(awk -v a="$at_base" -v p="$peak_after" 'BEGIN { printf "%.2f", 100 * (p - a) / a }')
awk -v f="$first" -v b="$base" -v a="$at_base" -v p="$peak_after" -v g="$growth" 'BEGIN {
  printf "soak: resident memory after match 1 %.1f MiB, at match %d %.1f MiB, largest after it %.1f MiB: %+.2f%%\n",
    f / 1024, b, a / 1024, p / 1024, g }'
echo "soak: sanitizer reports: $reports"
if [ "$preset" != asan ]; then
  if awk -v g="$growth" 'BEGIN { exit !(g < 5) }'; then echo "soak: growth under 5% (pass)"; else echo "soak: FAILED: growth $growth% (target < 5%)" >&2; exit 1; fi
fi
