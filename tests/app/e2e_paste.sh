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
copy() {
  xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
  extra_pids+=($!)
  sleep 0.3
}
paste_keys() { xdotool key --window "$wid" ctrl+v; }

launch
# Tall enough that the world's centre, where RLE is placed, is on screen.
xdotool windowsize --sync "$wid" 1300 1100
read_geometry
settle 0.5

# An RLE glider, centred: cells (510, 511), (511, 512), (512, 510..512).
printf '#N glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n' | copy
paste_keys
settle 0.5
shot pasted-rle
[ "$(alive_pixels pasted-rle 500)" = "$(expected_pixels 1 $'.O.\n..O\nOOO' 510)" ] ||
  fail "the pasted RLE shows live cells at: $(alive_pixels pasted-rle 500 | head -c 200)"
note "RLE pasted with Ctrl+V: a glider at the world's centre"

# Plaintext, placed from (100, 100).
printf '!Name: tee\nOOO\n.O.\n' | copy
paste_keys
settle 0.5
shot pasted-plain
[ "$(alive_pixels pasted-plain)" = "$(expected_pixels 1 $'OOO\n.O.')" ] ||
  fail "the pasted plaintext shows live cells at: $(alive_pixels pasted-plain | head -c 200)"
note "plaintext pasted with Ctrl+V: the tee at row 100"

# A letter: the notice says why, and the world stays as it was (read from
# its live cells: the notice may cover part of the world).
printf 'a' | copy
paste_keys
wait_for_notice
settle 0.3
shot letter
[ "$(alive_pixels letter)" = "$(expected_pixels 1 $'OOO\n.O.')" ] || fail "pasting a letter changed the world"
note "a letter pasted: the notice, the world kept"
close_within_a_second "closed with the notice open" 500

note "all paste checks passed; pictures in $shots"
