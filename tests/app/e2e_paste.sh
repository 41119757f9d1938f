#!/usr/bin/env bash
# Pasting as a person does: a pattern put on the clipboard with xclip, then
# Ctrl+V pressed in the window, and the world read back from the screen.
# Something that is no pattern shows the notice and leaves the world, and
# the window still closes at once.
#   e2e_paste.sh PROGRAM SHOTS_DIR
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_start "$@"

mkdir "$work/cells"
cd "$work"

# Puts stdin on the clipboard; xclip stays to serve it until the next copy.
# Returns once the clipboard hands out that text.
copy() {
  cat >"$work/clip"
  xclip -selection clipboard -i -quiet "$work/clip" >/dev/null 2>&1 &
  extra_pids+=($!)
  for _ in $(seq 200); do
    cmp -s <(xclip -selection clipboard -o 2>/dev/null) "$work/clip" && return 0
    sleep 0.1
  done
  fail "the clipboard did not take the text"
}
paste_keys() { xdotool key --window "$wid" ctrl+v; }

launch
# Tall enough that the world's centre, where RLE is placed, is on screen.
xdotool windowsize --sync "$wid" 1300 1100
read_geometry
# The world's far corner, off the first window, painted in its colours.
corner_painted() {
  crop "$1" 1205 1020 24 24 corner
  local c found
  found=$(colours "$shots/$1-corner.png")
  for c in $found; do [ "$c" = "$ALIVE" ] || [ "$c" = "$DEAD" ] || return 1; done
}
shot_until resized "no frame painted at the new size" corner_painted resized

# An RLE glider, centred: cells (510, 511), (511, 512), (512, 510..512).
printf '#N glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n' | copy
paste_keys
shot_until pasted-rle "the pasted RLE did not show a glider at the centre" \
  world_shows pasted-rle "$(expected_pixels 1 $'.O.\n..O\nOOO' 510)" 500
note "RLE pasted with Ctrl+V: a glider at the world's centre"

# Plaintext, placed from (100, 100).
printf '!Name: tee\nOOO\n.O.\n' | copy
paste_keys
shot_until pasted-plain "the pasted plaintext did not show the tee at row 100" \
  world_shows pasted-plain "$(expected_pixels 1 $'OOO\n.O.')"
note "plaintext pasted with Ctrl+V: the tee at row 100"

# A letter: the notice says why, and the world stays as it was (read from
# its live cells: the notice may cover part of the world).
printf 'a' | copy
paste_keys
wait_for_notice
# The frame after the refused paste was painted before the notice showed.
shot_until letter "pasting a letter changed the world" world_shows letter "$(expected_pixels 1 $'OOO\n.O.')"
note "a letter pasted: the notice, the world kept"
close_within_a_second "closed with the notice open" 500

note "all paste checks passed; pictures in $shots"
