#!/usr/bin/env bash
# Soak: many whole matches in one headless process. The autoplay plays them (its own ledger checks every stored
# total after each match); this script samples the process's resident memory five times a second and checks that
# it grows less than 5% after the first 100 matches: the median of the samples over the last 100 matches against the
# median over matches 100-199. Medians of like windows, because within a match the memory swings by several MiB
# (a table bundle read while it loads, a screen's layout while it is built) and a single sample against the
# largest later one measures where a swing happened to be sampled, not growth. The windows' peaks are printed too.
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
samples=$work/samples first=""
while kill -0 "$pid" 2>/dev/null; do
  done_matches=$(grep -c '^match ' "$log" || true)
  rss=$(rss_kb)
  [ -z "${SOAK_SAMPLES:-}" ] || [ -z "$rss" ] || echo "$done_matches $rss" >>"$SOAK_SAMPLES"
  if [ -n "$rss" ] && [ "$done_matches" -ge 1 ]; then
    [ -n "$first" ] || first=$rss
    echo "$done_matches $rss" >>"$samples"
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
# "MEDIAN PEAK COUNT" of the samples taken while matches FROM..TO-1 were done.
window() {
  awk -v a="$1" -v b="$2" '$1 >= a && $1 < b { print $2 }' "$samples" 2>/dev/null | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)], v[NR], NR; else print 0 0 0 }'
}
span=$(( base < (matches - base) / 2 ? base : (matches - base) / 2 ))
[ "$span" -ge 1 ] || span=1
read -r base_median base_peak base_count < <(window "$base" $((base + span)))
read -r end_median end_peak end_count < <(window $((matches - span)) "$matches")
[ "$base_count" -gt 0 ] || { echo "soak: FAILED: no memory sample while matches $base-$((base + span - 1)) were done" >&2; exit 1; }
[ "$end_count" -gt 0 ] || { echo "soak: FAILED: no memory sample over the last $span matches" >&2; exit 1; }
growth=$(awk -v a="$base_median" -v e="$end_median" 'BEGIN { printf "%.2f", 100 * (e - a) / a }')
awk -v f="$first" -v b="$base" -v s="$span" -v m="$matches" -v bm="$base_median" -v bp="$base_peak" -v bn="$base_count" \
    -v em="$end_median" -v ep="$end_peak" -v en="$end_count" -v g="$growth" 'BEGIN {
  printf "soak: resident memory after match 1 %.1f MiB; matches %d-%d: median %.1f MiB, peak %.1f MiB (%d samples); last %d matches: median %.1f MiB, peak %.1f MiB (%d samples); growth of the median %+.2f%%\n",
    f / 1024, b, b + s - 1, bm / 1024, bp / 1024, bn, s, em / 1024, ep / 1024, en, g }'
echo "soak: sanitizer reports: $reports"
if [ "$preset" != asan ]; then
  if awk -v g="$growth" 'BEGIN { exit !(g < 5) }'; then echo "soak: growth under 5% (pass)"; else echo "soak: FAILED: growth $growth% (target < 5%)" >&2; exit 1; fi
fi
