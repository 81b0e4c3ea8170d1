#!/usr/bin/env bash
# The download fault run: N table and content transfers (default 100) by the game's own content code from the
# content server on loopback, which cuts answers at a random byte, answers HTTP 500 or stalls on every transfer but
# the last of each target (the five table slots, the content button, a content list row). After every transfer no
# cache name may hold anything but the whole file; at the end every target must be cached, loaded and playable.
# Then the hostile cases, each tried as a player would: 404 forever (left with the back key), no server, a table
# bundle lacking its scene, one with a wrong digest, a content bundle binding a gem grant, one placing the reward
# behaviour, an unwritable table cache and an unwritable content cache under the list, a 100,000-line list, a
# 100,000-character name, a 1.6 MB list, a 10 MB name, cut table and content transfers resumed, Retry-After. After
# each: the caches hold only whole files, the player is not stuck, and the peak memory stays under 150 MB. Prints one
# line of figures per case.
# The test suite runs the same cases, with 21 transfers.
#
#   scripts/download-faults.sh [N] [PRESET]     default: 100 transfers on the release build
set -euo pipefail
transfers=${1:-100}
preset=${2:-release}
root=$(cd "$(dirname "$0")/.." && pwd)
tests=$root/build/$preset/bin/glamora_tests
[ -x "$tests" ] || { echo "download-faults: no test binary at $tests (build the $preset preset first)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
log=$(mktemp "${TMPDIR:-/tmp}/glamora-download-faults.XXXXXX")
trap 'rm -f "$log"' EXIT
start=$(date +%s)
status=0
GLAMORA_FAULT_MEMORY_LIMIT_MB=150 GLAMORA_FAULT_TRANSFERS=$transfers "$tests" --gtest_filter='DownloadFaultRun.*' >"$log" 2>&1 || status=$?
grep '^download fault run:' "$log" || true
if [ "$status" -ne 0 ]; then
  grep -E 'Failure|error|Expected|Which is|Value of' "$log" | head -40 >&2
  echo "download-faults: FAILED (exit $status)" >&2
  exit 1
fi
echo "download-faults: passed in $(( $(date +%s) - start )) s"
