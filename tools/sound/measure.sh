#!/usr/bin/env bash
# Prints level, DC offset and length of every built sound, and writes a spectrogram of each beside it in /tmp.
# Needs sox (apt-get install sox); the build itself does not.
set -euo pipefail
dir=${1:-build/release/share/glamora/sounds}
out=${TMPDIR:-/tmp}/glamora-spectrograms
mkdir -p "$out"
printf '%-16s %8s %8s %10s %8s\n' clip "peak dB" "RMS dB" "DC" seconds
for f in "$dir"/*.wav; do
  stem=$(basename "$f" .wav)
  sox "$f" -n remix - stats 2>&1 | awk -v s="$stem" '
    /^DC offset/ {dc=$3} /^Pk lev dB/ {pk=$4} /^RMS lev dB/ {rms=$4} /^Length s/ {len=$3}
    END {printf "%-16s %8s %8s %10s %8s\n", s, pk, rms, dc, len}'
  sox "$f" -n remix - spectrogram -x 800 -y 257 -z 90 -t "$stem" -o "$out/$stem.png"
done
echo "spectrograms in $out"
