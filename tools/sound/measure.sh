#!/usr/bin/env bash
# Prints peak, RMS, DC offset and length of every built sound. Needs sox (apt-get install sox); the build does not.
set -euo pipefail
dir=${1:-build/release/share/glamora/sounds}
printf '%-16s %8s %8s %10s %8s\n' clip "peak dB" "RMS dB" "DC" seconds
for f in "$dir"/*.wav; do
  stem=$(basename "$f" .wav)
  # Per channel, so a stereo clip reports its louder side.
  sox "$f" -n stats 2>&1 | awk -v s="$stem" '
    /^DC offset/ {dc=$3} /^Pk lev dB/ {pk=$NF; for (i=4; i<=NF; i++) if ($i+0 > pk+0) pk=$i}
    /^RMS lev dB/ {rms=$4} /^Length s/ {len=$3}
    END {printf "%-16s %8s %8s %10s %8s\n", s, pk, rms, dc, len}'
done
