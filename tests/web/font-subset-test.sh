#!/usr/bin/env bash
# The web build's fonts: cutting them to the game's texts leaves a glyph for every text of the translation table
# and the master data, and the check that guards it fails, naming the text, when a text has a character the
# fonts lack.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
/usr/bin/python3 "$src/scripts/font-subset.py" --assets "$src/assets" \
  --game-font /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf \
  --chinese-font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc --out "$out/fonts"
/usr/bin/python3 "$src/scripts/font-subset.py" --assets "$src/assets" --check "$out/fonts"
size=$(( $(stat -c %s "$out/fonts/game.ttf") + $(stat -c %s "$out/fonts/chinese.ttf") ))
echo "font subset: $size bytes"
if /usr/bin/python3 "$src/scripts/font-subset.py" --assets "$src/tests/web/fixtures/missing-glyph" \
    --check "$out/fonts" 2>"$out/err"; then
  echo "the check passed a text with a character the fonts lack" >&2
  exit 1
fi
grep -q 'rare.tsv:2 test.rare (Japanese): no glyph for 𠀋' "$out/err" || { cat "$out/err" >&2; exit 1; }
echo "1 passed, 0 failed"
