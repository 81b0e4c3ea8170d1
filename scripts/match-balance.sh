#!/usr/bin/env bash
# The match's balance: the autoplay plays MATCHES matches (default 200) of every event with each strategy, seeded,
# headless, and the table shows each one's win rate and its count of both dolls (from the first item counted to
# the result, median and longest). What the catalogues aim for: careless wins 35-50%, careful 60-75%, collector at
# least 85%; a careful outfit's count at most 15 s (median) and never over 25 s. Exit 1 when a figure misses.
#
#   scripts/match-balance.sh [MATCHES] [JOBS] [PRESET]     default: 200 matches, 6 at once, the release build
set -euo pipefail
matches=${1:-200}
jobs=${2:-6}
preset=${3:-release}
root=$(cd "$(dirname "$0")/.." && pwd)
game=${GLAMORA:-$root/build/$preset/bin/glamora}
[ -x "$game" ] || { echo "match-balance: no game at $game (build the $preset preset first)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d "${TMPDIR:-/tmp}/glamora-balance.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The game and its assets copied first, so a rebuild of the tree during the run cannot change what is played.
mkdir -p "$work/game/bin"
cp "$game" "$work/game/bin/" && cp -a "$(dirname "$game")/../share" "$work/game/"
game=$work/game/bin/$(basename "$game")
events=(Party PhotoShoot Concert Indian Wedding Halloween Christmas)
strategies=(careless careful collector)
seed=0
for s in "${strategies[@]}"; do
  for e in "${events[@]}"; do
    seed=$((seed + 1))
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    "$game" --autoplay "$matches" --strategy "$s" --event "$e" --seed "$seed" >"$work/$s-$e.txt" 2>&1 &
  done
done
wait || true
# The closing line: "... N won, M lost (P% won); count median X s, longest Y s; ..."
status=0
printf '%-10s  %-10s  %6s  %12s  %12s  %s\n' strategy event won "count median" "count max" ""
for s in "${strategies[@]}"; do
  case $s in careless) lo=35 hi=50 ;; careful) lo=60 hi=75 ;; collector) lo=85 hi=100 ;; esac
  for e in "${events[@]}"; do
    line=$(grep '^autoplay: .* matches (' "$work/$s-$e.txt" || true)
    if [ -z "$line" ]; then
      echo "$s $e: the autoplay did not finish:" >&2; tail -3 "$work/$s-$e.txt" >&2; status=1; continue
    fi
    rate=$(sed -E 's/.*\(([0-9]+)% won\).*/\1/' <<<"$line")
    med=$(sed -E 's/.*count median ([0-9.]+) s.*/\1/' <<<"$line")
    max=$(sed -E 's/.*longest ([0-9.]+) s.*/\1/' <<<"$line")
    note=""
    if [ "$rate" -lt "$lo" ] || [ "$rate" -gt "$hi" ]; then note="win rate outside $lo-$hi%"; fi
    if [ "$s" = careful ] && awk -v m="$med" -v x="$max" 'BEGIN { exit !(m > 15 || x > 25) }'; then
      note="${note:+$note; }count over budget"
    fi
    [ -z "$note" ] || status=1
    printf '%-10s  %-10s  %5s%%  %10s s  %10s s  %s\n' "$s" "$e" "$rate" "$med" "$max" "$note"
  done
done
exit $status
