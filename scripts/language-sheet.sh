#!/usr/bin/env bash
# Every built-in screen, the settings and profile windows, in every language (and the pseudo-language), in one
# picture: build/<preset>/language-sheet.png, a row per screen and a column per language. ART_SCALE=2 draws them
# from the 2x art set (a release build's) into build/<preset>/language-sheet-2x.png.
#   scripts/language-sheet.sh [preset]      (default: release; build it first)
set -euo pipefail
preset="${1:-release}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/$preset"
game="$build/bin/glamora"
art_scale="${ART_SCALE:-1}"
suffix=$([ "$art_scale" = 2 ] && echo -2x || true)
work="$build/language-sheet$suffix"
rm -rf "$work" && mkdir -p "$work"
languages=(en es fr de pt_BR hi zh_CN pseudo)
screens=()
for layout in "$build"/share/glamora/layouts/*.json; do screens+=("$(basename "$layout" .json)"); done
# The windows of the main menu, opened by a script.
cat > "$work/windows.scn" <<'SCN'
open MainScene
frames 2
click on:MainScene.Click_Setting
wait 1
screenshot settings.png
click on:MainScene.Click_SettingDone
wait 1
click on:MainScene.Click_Profile
wait 1
screenshot profile.png
SCN
cells=()
for screen in "${screens[@]}" Settings Profile; do
  for language in "${languages[@]}"; do
    out="$work/$screen-$language.png"
    if [ "$screen" = Settings ] || [ "$screen" = Profile ]; then
      data="$work/data-windows-$language"
      [ -f "$data/profile.png" ] || "$game" --script "$work/windows.scn" --data-dir "$data" --language "$language" \
        --art-scale "$art_scale" \
        >/dev/null 2>&1 || echo "language-sheet: the windows script failed in $language"
      cp "$data/$(echo "$screen" | tr '[:upper:]' '[:lower:]').png" "$out" 2>/dev/null || true
    else
      "$game" --screenshot "$screen" "$out" --data-dir "$work/data-$screen-$language" --language "$language" \
        --art-scale "$art_scale" \
        >/dev/null 2>&1 || echo "language-sheet: $screen in $language was not drawn"
    fi
    cells+=("$screen $language=$out")
  done
done
"$build/bin/glamora-language-sheet" "$build/language-sheet$suffix.png" ${#languages[@]} "${cells[@]}"
echo "$build/language-sheet$suffix.png"
