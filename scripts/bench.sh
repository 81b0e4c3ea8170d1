#!/usr/bin/env bash
# Every speed and memory budget of the game in one table, each figure beside its reference measured in the same
# run (the machines are shared and noisy: ratios and medians). The rows come from the benchmarks in bench/:
#   bench_match          whole matches through the screens: each screen's frame beside the bare SDL replay of the
#                        game's own SDL calls, the game's own share, the longest frame, the scene switches, headless
#                        and in a window on both renderers; per event the peak resident memory and the textures of one
#                        screen (--memory; also from the 2x art set), in a window beside a bare SDL window holding the
#                        same textures; Party five times with every frame drawn (--speed)
#   bench_gallery_open   My looks with 50 captures, with and without their thumbnail files
#   glamora --autoplay   five matches of Party headless against real time
#   bench_cold_start     start to the real main menu beside a bare SDL window drawing one frame
#   bench_bundle_load    each bundle loaded while a screen runs, and its unload
#   bench_layout_build   a 2,000-element layout from prefabs beside inlined, and its background open
#   bench_window_cpu     a still main menu and a hidden game in a window, software and OpenGL, beside bare SDL
#   bench_wheel_window   the prize wheel in a window, software and OpenGL: spinning, stopped, and the tap opening it
#
#   scripts/bench.sh [MATCHES]      default: 2 matches drawn for the frame rows (Party, then PhotoShoot, a downloaded
#                                   event; about 10 minutes on a quiet machine); MEMORY_MATCHES (default 7: every
#                                   event once) for the memory rows
# FRAME_SIZE=540x960 draws the frame rows at the desktop window's size (a quarter of the pixels: faster on a busy
# machine). Needs a release build. Without a display it starts a virtual one (xvfb-run) for the cold start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/release/bin
matches=${1:-2}
[ -x "$bin/bench_match" ] || { echo "bench: build the release preset first (no $bin/bench_match)" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_IN_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "bench: no display and no xvfb-run (scripts/setup.sh installs it)" >&2; exit 2; }
  BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export SDL_AUDIODRIVER=dummy
log=$(mktemp -d "${TMPDIR:-/tmp}/glamora-bench.XXXXXX")
trap 'rm -rf "$log"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }

row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@"; }
judge() { awk -v v="$1" -v b="$2" 'BEGIN { print (v <= b) ? "yes" : "NO" }'; }

echo "glamora benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average at the start $(load)"
echo
echo "| what | ours | reference | ratio | budget | met |"
echo "|---|---|---|---|---|---|"

# Frames of every screen and the switches between them, headless with the software renderer at the canvas size.
SDL_VIDEODRIVER=dummy "$bin/bench_match" --rows --matches "$matches" --size "${FRAME_SIZE:-1080x1920}" 2>"$log/match.err" ||
  { cat "$log/match.err" >&2; echo "bench: bench_match failed" >&2; exit 1; }
# Memory per event: enough matches that every event is played.
SDL_VIDEODRIVER=dummy "$bin/bench_match" --rows --memory --matches "${MEMORY_MATCHES:-7}" 2>"$log/memory.err" ||
  { cat "$log/memory.err" >&2; echo "bench: bench_match --memory failed" >&2; exit 1; }
# The same drawn from the 2x art set (a release build makes it), against its own budgets.
if [ -d "$root/build/release/share/glamora/atlases-2x" ]; then
  SDL_VIDEODRIVER=dummy "$bin/bench_match" --rows --memory --art-scale 2 --matches "${MEMORY_MATCHES:-7}" \
    2>"$log/memory-2x.err" ||
    { cat "$log/memory-2x.err" >&2; echo "bench: bench_match --memory --art-scale 2 failed" >&2; exit 1; }
fi

# In a real window, on both renderers: every screen's frame beside the replay of its own SDL calls (and the main
# thread's CPU a frame), then a match's peak memory beside a bare SDL window holding the same textures.
for renderer in software opengl; do
  SDL_RENDER_DRIVER=$renderer "$bin/bench_match" --window --rows --matches 1 2>"$log/window-$renderer.err" |
    sed "s/^| /| window, $renderer renderer: /" ||
    { cat "$log/window-$renderer.err" >&2; echo "bench: bench_match --window failed ($renderer)" >&2; }
  SDL_RENDER_DRIVER=$renderer "$bin/bench_match" --window --memory --rows --matches 1 2>"$log/window-memory-$renderer.err" |
    sed "s/^| /| window, $renderer renderer: /" ||
    { cat "$log/window-memory-$renderer.err" >&2; echo "bench: bench_match --window --memory failed ($renderer)" >&2; }
done

# Five matches of Party headless against the real time they stand for: drawing nothing (virtual time), and with
# every frame drawn by the software renderer.
start=$(date +%s%N)
SDL_VIDEODRIVER=dummy "$bin/glamora" --headless --autoplay 5 --event Party --seed 2 --data-dir "$log/autoplay" >"$log/autoplay.out" 2>/dev/null
wall_ms=$(( ($(date +%s%N) - start) / 1000000 ))
virtual_s=$(sed -n 's/.*; \([0-9]*\) virtual seconds$/\1/p' "$log/autoplay.out")
speed=$(awk -v v="$virtual_s" -v w="$wall_ms" 'BEGIN { printf "%.0f", v * 1000 / w }')
row "5 whole matches of Party headless, drawing nothing (${virtual_s} s of play)" "${wall_ms} ms" "real time ${virtual_s} s" "${speed}x faster" \
  ">= 200x" "$(awk -v s="$speed" 'BEGIN { print (s >= 200) ? "yes" : "NO" }')"
SDL_VIDEODRIVER=dummy "$bin/bench_match" --speed --rows --matches 5 --size "${FRAME_SIZE:-1080x1920}" 2>"$log/speed.err" ||
  { cat "$log/speed.err" >&2; echo "bench: bench_match --speed failed" >&2; }

# The gallery with 50 captures: from the open to every thumbnail in, and the peak memory meanwhile, without the
# thumbnail files (the captures decoded) and with them.
if SDL_VIDEODRIVER=dummy "$bin/bench_gallery_open" >"$log/gallery.out" 2>&1; then
  read -r without with < <(sed -n 's/.*without thumbnail files \([0-9.]*\) ms, with them \([0-9.]*\) ms.*/\1 \2/p' "$log/gallery.out")
  row "My looks with 50 captures: open to every thumbnail in" "${with} ms" "decoding the captures ${without} ms" \
    "$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2fx", a / b }')" "-" "-"
  read -r without with < <(sed -n 's/.*memory above the menu.s: without thumbnail files \([0-9.-]*\) MB, with them \([0-9.-]*\) MB.*/\1 \2/p' "$log/gallery.out")
  row "My looks with 50 captures: peak resident memory above the menu's" "${with} MB" "decoding the captures ${without} MB" \
    "$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2fx", a / b }')" "-" "-"
fi

# Cold start, in a window.
if "$bin/bench_cold_start" --runs "${COLD_RUNS:-7}" >"$log/cold.out" 2>"$log/cold.err"; then
  bare=$(awk '/^bare SDL/ { print $NF }' "$log/cold.out")
  ours=$(awk '/^glamora/ { print $NF }' "$log/cold.out")
  ratio=$(awk -v o="$ours" -v b="$bare" 'BEGIN { printf "%.2f", o / b }')
  row "cold start to the real main menu, window (median of ${COLD_RUNS:-7})" "${ours} ms" "bare SDL window ${bare} ms" \
    "${ratio}x" "<= 2x" "$(judge "$ratio" 2)"
else
  row "cold start to the real main menu" "failed: $(head -c 200 "$log/cold.err")" "-" "-" "<= 2x" "NO"
fi

# What a still screen and a hidden game cost in a real window, on both renderers (bench_window_cpu): the settled main
# menu, then its window unmapped, beside a bare SDL window presenting at the display rate and one only waiting.
for renderer in software opengl; do
  if "$bin/bench_window_cpu" --renderer "$renderer" --seconds "${CPU_SECONDS:-10}" >"$log/cpu-$renderer.out" 2>"$log/cpu-$renderer.err"; then
    cpu() { awk -v w="$1" '$1 == "cpu" && $2 == w { print $4 }' "$log/cpu-$renderer.out"; }
    still=$(cpu still-menu) hidden=$(cpu hidden) present=$(cpu bare-present) waiting=$(cpu bare-wait)
    row "still main menu, window, $renderer renderer (CPU of a core)" "${still}%" \
      "bare SDL presenting ${present}%, waiting ${waiting}%" "-" "<= 3%" "$(judge "${still:-999}" 3)"
    row "hidden window (unmapped), $renderer renderer (CPU of a core)" "${hidden:-not hidden}%" \
      "bare SDL waiting ${waiting}%" "-" "<= 1%" "$(judge "${hidden:-999}" 1)"
  else
    row "still and hidden window, $renderer renderer" "failed: $(head -c 200 "$log/cpu-$renderer.err")" "-" "-" \
      "<= 3% / <= 1%" "NO"
  fi
done

# The prize wheel in a real window, on both renderers (bench_wheel_window): spinning at the display rate, the CPU a
# frame costs, the stopped panel (only its sparkles move, 20 steps a second), and the tap that opens it.
for renderer in software opengl; do
  if "$bin/bench_wheel_window" --renderer "$renderer" --seconds "${WHEEL_SECONDS:-5}" >"$log/wheel-$renderer.out" 2>"$log/wheel-$renderer.err"; then
    wheel() { awk -v w="$1" '$1 == "wheel" && $2 == w { print $4 }' "$log/wheel-$renderer.out"; }
    fps=$(wheel spinning-fps) hz=$(wheel display-hz) median=$(wheel spinning-median-frame-ms)
    share=$(awk -v f="$fps" -v h="$hz" 'BEGIN { printf "%.2f", f / h }')
    row "prize wheel spinning, window, $renderer renderer (frames a second; $(wheel spinning-cpu-ms-per-frame) ms of CPU a frame, $(wheel spinning-cpu)% of a core)" \
      "$fps" "display ${hz} Hz" "${share}x" ">= 0.95x" "$(awk -v s="$share" 'BEGIN { print (s >= 0.95) ? "yes" : "NO" }')"
    row "prize wheel stopped, window, $renderer renderer (frames a second; $(wheel stopped-cpu)% of a core)" \
      "$(wheel stopped-fps)" "its sparkles' 20 steps a second" "-" "<= 21" "$(judge "$(wheel stopped-fps)" 21)"
    longest=$(wheel switch-longest-frame-ms)
    ratio=$(awk -v l="$longest" -v m="$median" 'BEGIN { printf "%.2f", l / m }')
    row "main menu to prize wheel, window, $renderer renderer (longest frame)" "${longest} ms" \
      "spinning median frame ${median} ms" "${ratio}x" "<= 3x" "$(judge "$ratio" 3)"
  else
    row "prize wheel, window, $renderer renderer" "failed: $(head -c 200 "$log/wheel-$renderer.err")" "-" "-" "-" "NO"
  fi
done

# Each bundle loaded while a dress-up screen runs (bench_bundle_load): start to loaded beside reading its file, and
# the longest frame of the load against a 60 fps frame (its headless frames draw nothing).
SDL_VIDEODRIVER=dummy "$bin/bench_bundle_load" >"$log/bundle.out" 2>&1 || true
awk '$1 ~ /\.(scnbox|pack)$/ {
  printf "| bundle load %s (%.1f MB, %d frames, main thread %s ms, longest frame %s ms) | %s ms | read alone %s ms | %.1fx | longest frame <= 3 frames of 60 fps (50 ms) | %s |\n",
    $1, $2, $5, $6, $7, $4, $3, ($3 > 0 ? $4 / $3 : 0), ($7 <= 50 ? "yes" : "NO") }' "$log/bundle.out"

# A 2,000-element layout: from prefabs beside written out, and its background open.
SDL_VIDEODRIVER=dummy "$bin/bench_layout_build" >"$log/layout.out" 2>&1 || true
prefab=$(sed -n 's/^load with prefabs: \([0-9.]*\) ms.*/\1/p' "$log/layout.out")
inline=$(sed -n 's/^load written out: *\([0-9.]*\) ms.*/\1/p' "$log/layout.out")
if [ -n "$prefab" ] && [ -n "$inline" ]; then
  ratio=$(awk -v p="$prefab" -v i="$inline" 'BEGIN { printf "%.2f", p / i }')
  row "2,000-element layout built from prefabs" "${prefab} ms" "written out ${inline} ms" "${ratio}x" "<= 1.3x" \
    "$(judge "$ratio" 1.3)"
fi
read -r longest median_frame < <(sed -n 's/^background open: longest frame \([0-9.]*\) ms, median frame \([0-9.]*\) ms.*/\1 \2/p' "$log/layout.out") || true
if [ -n "${longest:-}" ]; then
  ratio=$(awk -v l="$longest" -v m="$median_frame" 'BEGIN { printf "%.2f", l / m }')
  row "its background open, longest frame" "${longest} ms" "median ${median_frame} ms" "${ratio}x" "<= 3x" \
    "$(judge "$ratio" 3)"
fi

echo
echo "load average at the end $(load)."
echo "Frame rows: headless, SDL's software renderer at ${FRAME_SIZE:-1080x1920}, the bare replay of every fourth frame; a frame is"
echo "update + draw; own work is the frame minus SDL's drawing. Switch rows: the longest frame from 30 frames before"
echo "the new screen's first frame to 10 after, against the median frame of the whole run (the launch left out)."
