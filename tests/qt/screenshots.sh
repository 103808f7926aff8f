#!/usr/bin/env bash
# Runs the modeller on a virtual X display and drives it like a user: four primitives from their
# panel buttons (sphere, soft cylinder, torus, cone), each dragged to its own place, painted from
# the palette and turned with the Rotate tool; then one screenshot of the window per render mode.
# The pictures are for looking at; nothing is compared. Needs Xvfb, xdotool and ImageMagick.
# Usage: tests/qt/screenshots.sh PATH/TO/kelvane OUTPUT_FOLDER
set -euo pipefail
kelvane=$(realpath "$1")
out=$2
mkdir -p "$out"
for tool in Xvfb xdotool import; do
  command -v "$tool" > /dev/null || { echo "screenshots.sh needs $tool" >&2; exit 1; }
done

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 3> "$displayfile" 2> /dev/null &
xvfb=$!
app=""
trap 'kill $app $xvfb 2> /dev/null || true; rm -f "$displayfile"' EXIT
until [[ -s "$displayfile" ]]; do sleep 0.1; done
export DISPLAY=":$(cat "$displayfile")"
"$kelvane" &
app=$!
sleep 4.5  # the splash lasts three seconds

# The window sits at the screen's corner (no window manager); the client area starts below the
# menu bar, at the first row where the panel's light grey (191, 191, 191) shows at x 95.
top=$(import -window root -crop 1x80+95+0 -depth 8 txt:- | grep -n "(191,191,191)" | head -1 | cut -d: -f1)
top=$((top - 2))  # the listing's header line, and rows counted from 0

at() { xdotool mousemove "$1" $(($2 + top)); sleep 0.1; }
click() { at "$1" "$2"; xdotool click "$3"; sleep 0.4; }
drag() {
  at "$1" "$2"; xdotool mousedown 1
  for i in $(seq 1 20); do at $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20)); done
  xdotool mouseup 1; sleep 0.3
}
# insert BUTTON_X BUTTON_Y ITEM: a primitive from a panel button's popup menu.
insert() { click "$1" "$2" 1; for _ in $(seq 1 "$3"); do xdotool key Down; done; xdotool key Return; sleep 0.5; }
# paint PALETTE_Y X Y: pick a palette colour, then Apply Current Color from the object's menu.
paint() { click 57 "$1" 1; click "$2" "$3" 3; xdotool key Down Return; sleep 0.4; }
shot() { import -window root -crop 611x$((414 + top))+0+0 "$out/$1.png"; }

# New primitives appear at client (178, 206).
insert 38 82 1; drag 178 206 416 111      # sphere (button 9)
insert 38 61 2; drag 178 206 258 311      # soft cylinder (button 8)
insert 38 104 2; drag 178 206 450 301     # medium torus (button 10)
insert 38 17 1                            # cone (button 6) stays put
paint 280 416 111; paint 304 258 311; paint 296 450 301; paint 320 178 206
click 15 214 1                            # the Rotate tool
drag 258 311 258 181; drag 450 301 450 161; drag 178 206 178 81; drag 416 111 560 111
shot flat
for mode in w:wireframe-orthogonal i:wireframe-perspective g:gouraud p:phong; do
  click 190 $((-top + 8)) 1; xdotool key "${mode%%:*}"; sleep 1.5; shot "${mode##*:}"
done
echo "screenshots in $out"
