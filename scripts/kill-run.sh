#!/usr/bin/env bash
# Saved progress under SIGKILL. The autoplay plays whole matches on one data folder with its ledger in a file
# (--ledger); each round starts it (it resumes from the store and the ledger), kills it with SIGKILL at a random
# moment, and then checks what the kill left, on a copy so the next round resumes from exactly that:
#   - the store passes SQLite's integrity check;
#   - the stored gem balance is the ledger's start plus the rewards minus the spends of its completed steps, or
#     that plus the one step a kill left open (begun in the ledger, its commit in the store or not) — nothing else.
# After the last kill one more run plays two matches unkilled: it must settle the open step and end with every
# stored total right (exit 0).
#
# Random kills land inside a spend or a grant only now and then, so the run begins with the targeted ones: for each
# kind (an event and an item bought with gems, an item unlocked by a video, the wheel's reward, the match's
# statistics and best score, its reward) the suite's kill tests kill a child game at each durable write of it and
# check that it is whole or undone (0 lost, 0 doubled); with them the race of two buyers on one folder with the
# folder's lock left out (the save alone keeps the balance equal to what was unlocked) and a match on a disk that
# fills at each of its store writes (once space is back, the stored totals are what the player was shown). Then,
# while a game plays on the folder, a second one on it must refuse, in one line, with exit 2.
#
#   scripts/kill-run.sh [KILLS] [MAX_DELAY_MS]      default: 200 kills, each at 0..2500 ms after the start
# Needs a release build (build/release/bin/glamora and glamora_tests; GLAMORA=path and GLAMORA_TESTS=path to use
# others) and the sqlite3 program. KILL_RUN_SEED fixes the kill moments; the run prints the seed it used.
set -euo pipefail
kills=${1:-200}
max_delay_ms=${2:-2500}
root=$(cd "$(dirname "$0")/.." && pwd)
game=${GLAMORA:-$root/build/release/bin/glamora}
tests=${GLAMORA_TESTS:-$root/build/release/bin/glamora_tests}
[ -x "$game" ] || { echo "kill-run: no game at $game (build the release preset first)" >&2; exit 2; }
[ -x "$tests" ] || { echo "kill-run: no test program at $tests (build the release preset first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "kill-run: the sqlite3 program is missing (scripts/setup.sh installs it)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
seed=${KILL_RUN_SEED:-$$}
RANDOM=$seed
work=$(mktemp -d "${TMPDIR:-/tmp}/glamora-kill-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The game and its assets copied first, so a rebuild of the tree during the run cannot change what is played.
mkdir -p "$work/game/bin"
cp "$game" "$work/game/bin/" && cp -a "$(dirname "$game")/../share" "$work/game/"
game=$work/game/bin/$(basename "$game")
data=$work/data ledger=$work/ledger.txt check=$work/check
mkdir -p "$data"
echo "kill-run: $kills kills at 0..$max_delay_ms ms, seed $seed, in $work"

# The ledger's balance by its completed steps, whether a step is open and that step's change: "BALANCE OPEN DELTA".
# A last line without its newline (a kill in mid-write) never happened, as the game itself reads it.
ledger_state() {
  local whole=$ledger
  if [ -s "$ledger" ] && [ -n "$(tail -c1 "$ledger")" ]; then
    head -n -1 "$ledger" >"$work/ledger.whole"
    whole=$work/ledger.whole
  fi
  awk 'BEGIN { b = 0; open = 0; d = 0; started = 0 }
       $1 == "start" { b = $2; started = 1 }
       $1 == "begin" { d = ($2 == "reward") ? $3 : -$3; open = 1 }
       $1 == "done" { b += d; open = 0 }
       $1 == "dropped" { open = 0 }
       END { printf "%d %d %d %d\n", started, b, open, open ? d : 0 }' "$whole"
}

fail() {
  echo "kill-run: FAILED after kill $1: $2" >&2
  echo "--- the last run's output:" >&2
  tail -n 20 "$work/run.log" >&2
  echo "--- the ledger's end:" >&2
  tail -n 8 "$ledger" >&2 || true
  trap - EXIT
  echo "(kept in $work)" >&2
  exit 1
}

# ---- the targeted kills, the race and the full disk ----
targeted='*AKillAtAnyWrite*:MatchStatisticsDurability.*:EventPurchaseRace.*:MatchOnAFullDisk.*'
if ! (cd "$work" && "$tests" --gtest_filter="$targeted" >"$work/targeted.log" 2>&1); then
  grep -E '^(kill test|race|full disk):|Failure|FAILED' "$work/targeted.log" >&2 || tail -n 30 "$work/targeted.log" >&2
  trap - EXIT
  echo "kill-run: FAILED in the targeted kills, the race or the full disk (kept in $work)" >&2
  exit 1
fi
grep -E '^(kill test|race|full disk):' "$work/targeted.log" | sed 's/^/kill-run: /'

# ---- a second game on a folder in use ----
mkdir -p "$work/busy"
"$game" --headless --autoplay 1000000 --seed 1 --data-dir "$work/busy" >"$work/busy.log" 2>&1 &
busy=$!
for _ in $(seq 100); do [ -f "$work/busy/prefs.sqlite" ] && break; sleep 0.05; done
status=0
"$game" --headless --data-dir "$work/busy" >"$work/second.out" 2>"$work/second.err" || status=$?
kill -KILL "$busy" 2>/dev/null || true
{ wait "$busy"; } 2>/dev/null || true
said=$(cat "$work/second.err")
if [ "$status" != 2 ] || [ "$said" != "glamora: Glamora is already running with this save ($work/busy)" ] ||
   [ -s "$work/second.out" ]; then
  trap - EXIT
  echo "kill-run: FAILED: a second game on a folder in use exited $status saying: $said$(cat "$work/second.out") (kept in $work)" >&2
  exit 1
fi
echo "kill-run: a second game on the folder in use refused: exit 2, \"$said\""

# ---- random kills of the autoplay ----
open_kills=0 store_had_open=0 no_match_rounds=0
for ((i = 1; i <= kills; i++)); do
  delay_ms=$(( (RANDOM * 32768 + RANDOM) % (max_delay_ms + 1) ))
  before=$(grep -c '^match ' "$ledger" 2>/dev/null || true)
  "$game" --headless --autoplay 1000000 --seed "$i" --data-dir "$data" --ledger "$ledger" >"$work/run.log" 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?  # (the shell's own "Killed" line is not news here)
  [ "$status" -eq 137 ] || fail "$i" "the run ended by itself with exit $status before its kill at $delay_ms ms"
  [ "$(grep -c '^match ' "$ledger" 2>/dev/null || true)" = "$before" ] && no_match_rounds=$((no_match_rounds + 1))

  [ -f "$data/prefs.sqlite" ] || continue  # killed before the game made its store
  rm -rf "$check" && mkdir "$check"
  cp -p "$data"/prefs.sqlite* "$check"/
  integrity=$(sqlite3 "$check/prefs.sqlite" 'PRAGMA integrity_check;' 2>&1) || true
  [ "$integrity" = "ok" ] || fail "$i" "the store fails SQLite's integrity check: $integrity"
  read -r started balance open delta < <(ledger_state)
  [ "$started" = 1 ] || continue  # killed before the first balance was written down
  stored=$(sqlite3 "$check/prefs.sqlite" "SELECT value FROM prefs WHERE key = 'TOTAL_GEMS';")
  stored=${stored:-0}
  if [ "$open" = 1 ]; then
    open_kills=$((open_kills + 1))
    if [ "$stored" = $((balance + delta)) ] && [ "$delta" != 0 ]; then
      store_had_open=$((store_had_open + 1))
    elif [ "$stored" != "$balance" ]; then
      fail "$i" "stored gems $stored, the ledger says $balance (or $((balance + delta)) with its open step)"
    fi
  elif [ "$stored" != "$balance" ]; then
    fail "$i" "stored gems $stored, the ledger says $balance"
  fi
done

matches=$(grep -c '^match ' "$ledger" || true)
status=0
"$game" --headless --autoplay $((matches + 2)) --seed 0 --data-dir "$data" --ledger "$ledger" >"$work/run.log" 2>&1 ||
  status=$?
[ "$status" -eq 0 ] && grep -q 'every stored total right' "$work/run.log" ||
  fail "the last" "the final unkilled run exited $status without every stored total right"
read -r _ balance _ _ < <(ledger_state)
echo "kill-run: $kills kills, every one passed: the store intact, the gems what the ledger says"
echo "kill-run: $matches matches completed across the kills ($no_match_rounds runs were killed before ending one);"
echo "kill-run: $open_kills kills left a step open in the ledger, $store_had_open of them already in the store"
echo "kill-run: the unkilled run played 2 more: $(grep '^autoplay: ' "$work/run.log" | tail -n 1)"
