#!/usr/bin/env bash
# Pasting as a person does: a pattern put on the clipboard with xclip, then
# Ctrl+V pressed in the window, and the world read back from the screen.
# Something that is no pattern (a letter, an image) shows the notice and
# leaves the world; a pattern copied from a web page as HTML alone loads; a
# clipboard whose owner never answers (SILENT_OWNER, a tiny X client of the
# tests) costs one of Qt's waits, not three; and the window still closes at
# once.
#   e2e_paste.sh PROGRAM SHOTS_DIR [SILENT_OWNER]
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
silent_owner=${3:+$(realpath "$3")}
e2e_start "$@"

mkdir "$work/cells"
cd "$work"

# Puts stdin on the clipboard, as text or as the type given; xclip stays to
# serve it until the next copy. Returns once the clipboard hands it out.
copy() {
  local type=${1:-UTF8_STRING}
  cat >"$work/clip"
  xclip -selection clipboard -t "$type" -i -quiet "$work/clip" >/dev/null 2>&1 &
  extra_pids+=($!)
  for _ in $(seq 200); do
    cmp -s <(xclip -selection clipboard -t "$type" -o 2>/dev/null) "$work/clip" && return 0
    sleep 0.1
  done
  fail "the clipboard did not take the text"
}
# Closes the notice and waits until it is gone.
close_notice() {
  wmctrl -i -c "$message"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --pid "$pid" --name "^Conway's Game of Life\$" | grep -qvx "$wid" || return 0
    sleep 0.1
  done
  fail "the notice did not close"
}
# Through the keyboard, to the window with the focus, as a person types.
paste_keys() { xdotool windowactivate --sync "$wid" key ctrl+v; }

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

# A block copied from a web page, as HTML alone (RLE inside <pre>): its
# text loads, centred: cells (511, 511) to (512, 512).
printf '<html><body><pre>#N block\nx = 2, y = 2\n2o$2o!\n</pre></body></html>' | copy text/html
paste_keys
shot_until pasted-html "the pasted HTML did not show a block at the centre" \
  world_shows pasted-html "$(expected_pixels 1 $'OO\nOO' 511)" 500
note "RLE inside HTML <pre> pasted: a block at the world's centre"

# Plaintext, placed from (100, 100).
printf '!Name: tee\nOOO\n.O.\n' | copy
paste_keys
shot_until pasted-plain "the pasted plaintext did not show the tee at row 100" \
  world_shows pasted-plain "$(expected_pixels 1 $'OOO\n.O.')"
note "plaintext pasted with Ctrl+V: the tee at row 100"

# A letter, whose capital O's once loaded as cells: the notice says why,
# and the world stays as it was (read from its live cells: the notice may
# cover part of the world).
printf 'Dear Olivia,\n\nOn Monday Our Office in Oslo will be closed. Oscar says OK.\nPlease tell Otto.\n\nYours,\nOO\n' | copy
paste_keys
wait_for_notice
# The frame after the refused paste was painted before the notice showed.
shot_until letter "pasting a letter changed the world" world_shows letter "$(expected_pixels 1 $'OOO\n.O.')"
note "a letter pasted: the notice, the world kept"
close_notice

# An image alone: the notice, the world kept.
convert -size 8x8 xc:red png:- | copy image/png
paste_keys
wait_for_notice
shot_until image "pasting an image changed the world" world_shows image "$(expected_pixels 1 $'OOO\n.O.')"
note "an image pasted: the notice, the world kept"
close_notice

# A clipboard whose owner never answers: one of Qt's waits (5 s), then the
# notice; asking for each format in turn once took 15 s.
if [ -n "$silent_owner" ]; then
  "$silent_owner" >"$work/owner.out" &
  extra_pids+=($!)
  for _ in $(seq 50); do grep -q owner "$work/owner.out" && break; sleep 0.1; done
  grep -q owner "$work/owner.out" || fail "the silent owner did not take the clipboard"
  start=$(date +%s%N)
  paste_keys
  wait_for_notice 9
  waited=$((($(date +%s%N) - start) / 1000000))
  note "a clipboard that never answers: the notice after $waited ms"
  shot_until silent "pasting from a silent clipboard changed the world" \
    world_shows silent "$(expected_pixels 1 $'OOO\n.O.')"
else
  note "(no silent clipboard owner given: that check is left out)"
fi
close_within_a_second "closed with the notice open" 500

note "all paste checks passed; pictures in $shots"
