#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address + undefined sanitizers) and runs each for a fixed time.
#   scripts/fuzz.sh [SECONDS] [TARGET ...]     default: 60 s for every target in fuzz/
# Each target first replays its kept findings (fuzz/regressions/<target>/), then fuzzes from a corpus seeded with
# the game's own files. A crash stops the run with exit 1 and leaves the input in fuzz/regressions/<target>/, where
# it stays as a regression input once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Seeds: the game's own files of each kind, so the fuzzer starts from inputs that parse.
seed() {
  case "$1" in
    layout_reader) cp assets/layouts/*.json assets/layouts/prefabs/*.json "$2"/ ;;
    catalogue_reader) cp assets/resources/*_Economy.json "$2"/ ;;
    atlas_index) cp build/release/share/glamora/atlases/*.json "$2"/ 2>/dev/null || true ;;
    bundle_reader) cp_bundles "$2" ;;
    scenario_parser) cp tests/scenarios/*.scn "$2"/ ;;
    reminders_file) cp fuzz/seeds/reminders_file/* "$2"/ ;;
    page_png) cp build/release/share/glamora/atlases/{avatars,fx}.png "$2"/ 2>/dev/null || true ;;
    content_list) cp fuzz/seeds/content_list/* tests/data/content-catalog/dlc/list.txt "$2"/
                  cp build/release/share/glamora/content/dlc/list.txt "$2"/game_list.txt 2>/dev/null || true ;;
    *) ;;
  esac
}

# The game's real bundles: the table bundles and the content bundles of the content folder (a release build makes
# them), and the small ones the tests serve. A run with none fuzzes nothing past the zip's first check, so it stops.
cp_bundles() {
  local found=0 f
  for f in build/release/share/glamora/content/tables/*.scnbox build/release/share/glamora/content/dlc/*.scnbox \
           build/release/share/glamora/content/dlc/*.pack tests/data/content-catalog/dlc/*.scnbox \
           tests/data/content-catalog/dlc/*.pack tests/data/content-server/tables/*.scnbox; do
    [ -f "$f" ] || continue
    cp "$f" "$1/$(echo "${f#*/}" | tr / _)"
    found=$((found + 1))
  done
  [ "$found" -gt 0 ] || { echo "fuzz: no bundle to seed bundle_reader with (build the release preset first)" >&2; return 1; }
  echo "== bundle_reader: seeded with $found bundles"
}

failed=0
for t in "${targets[@]}"; do
  bin=build/fuzz/bin/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz: no target $t"; exit 2; }
  kept=fuzz/regressions/$t
  corpus=build/fuzz/corpus/$t
  mkdir -p "$kept" "$corpus"
  seed "$t" "$corpus"
  if compgen -G "$kept/*" >/dev/null; then
    echo "== $t: replaying $(ls "$kept" | wc -l) kept inputs"
    "$bin" -runs=0 "$kept"/* >/dev/null 2>&1 || { echo "fuzz: $t fails on a kept input"; failed=1; continue; }
  fi
  echo "== $t: ${seconds} s"
  if ! "$bin" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 -artifact_prefix="$kept/" -print_final_stats=1 \
       "$corpus" > "build/fuzz/$t.log" 2>&1; then
    echo "fuzz: $t found a crash; the input is in $kept/ and the report in build/fuzz/$t.log"
    tail -40 "build/fuzz/$t.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build/fuzz/$t.log" | tr '\n' ' '
    echo
  fi
done
exit $failed
