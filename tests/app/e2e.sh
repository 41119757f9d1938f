#!/usr/bin/env bash
# The built program as a person uses it: started in a virtual X server with a
# real window manager (openbox) from a folder holding a "cells" directory,
# clicked with xdotool, photographed with ImageMagick, closed through the
# window manager, and the pictures and exit codes checked.
#   e2e.sh PROGRAM SHOTS_DIR
# Exits 0 when every check passed, non-zero at the first that failed.
# The helpers (starting, clicking, photographing, closing) are e2e_lib.sh's.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_start "$@"

# A pattern the plaintext reader places at row 100, columns 100 to 102, and
# one whose loading takes far longer than a close may wait at any reader's
# speed: full rows in RLE, then a terabyte of holes (no disk used); and
# late.cells, which a FIFO replaces while the program runs.
# The tree lists late.cells, long.lif, row.cells.
mkdir "$work/cells"
printf '!Name: row of three\nOOO\n' >"$work/cells/row.cells"
printf 'O\n' >"$work/cells/late.cells"
{ echo 'x = 1024, y = 1024'; head -c 1000000 < <(yes '1024o$'); } >"$work/cells/long.lif"
truncate -s 1T "$work/cells/long.lif"
cd "$work"

launch
first_size="${WIDTH}x$HEIGHT"
[ "$(xdotool getwindowname "$wid")" = "Conway's Game of Life" ] || fail "window title"
xprop -id "$wid" _NET_WM_NAME | grep -qF '"Conway'"'"'s Game of Life"' || fail "_NET_WM_NAME"

settle 0.5
shot idle1
panel idle1
check_world_colours idle1
crop idle1 205 5 200 12 label
label_colours=$(colours "$shots/idle1-label.png")
[[ $label_colours == *"$BLACK"* && $label_colours == *"$LIME"* ]] || fail "label is not lime on black: $label_colours"
# The tails of the "g"s show below the digits' baseline (antialiased, so
# mostly green short of lime), on black.
crop idle1 205 17 200 3 label-tails
tail_colours=$(colours "$shots/idle1-label-tails.png")
[[ $tail_colours == *"$BLACK"* ]] && grep -q '#00[89A-F][0-9A-F]00' <<<"$tail_colours" ||
  fail "the label's descenders are cut: $tail_colours"
settle 0.3
shot idle2
world idle2
[ "$(differing_pixels "$shots/idle1-world.png" "$shots/idle2-world.png")" = 0 ] || fail "the world moved while idle"
note "idle: two world colours, lime label on black with its descenders, world still"

# A fresh random world, so that the animation has plenty to change: the
# built-in group opened, then "<random>" and Set.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Right Down Down
click "${SET[@]}"
settle 0.3
shot random
check_world_colours random
[ "$(differing_pixels "$shots/idle2-world.png" "$shots/random-world.png")" != 0 ] ||
  fail "<random> then Set did not change the world"
note "<random> then Set: a new world"

# A soup can settle into still lifes and blinkers within the first second at
# full speed, so "changing" is judged against the world before Start and by
# the counter, which moves every eighth frame.
click "${START[@]}"
settle 0.15
shot animating1
settle 0.4
shot animating2
check_world_colours animating1
check_world_colours animating2
[ "$(differing_pixels "$shots/random-world.png" "$shots/animating1-world.png")" != 0 ] ||
  fail "the world did not change after Start"
crop animating1 205 5 200 12 label
crop animating2 205 5 200 12 label
[ "$(differing_pixels "$shots/animating1-label.png" "$shots/animating2-label.png")" != 0 ] ||
  fail "the generation counter did not move while animating"
note "animating: the world changes and the counter moves"

click "${START[@]}"  # now reads Stop
settle 0.4
shot stopped1
settle 0.3
shot stopped2
for name in stopped1 stopped2; do
  world $name
  crop $name 205 5 200 12 label
done
[ "$(differing_pixels "$shots/stopped1-world.png" "$shots/stopped2-world.png")" = 0 ] ||
  fail "the world moved after Stop"
[ "$(differing_pixels "$shots/stopped1-label.png" "$shots/stopped2-label.png")" = 0 ] ||
  fail "the counter moved after Stop"
note "stopped: the world and the counter are still"

# "<clear>" sits just below the group's first row.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Down
click "${SET[@]}"
settle 0.4
shot cleared
check_world_colours cleared
[ "$(colours "$shots/cleared-world.png")" = "$DEAD " ] || fail "<clear> left live cells"
note "<clear> then Set: an empty world"

# The last entry of the tree, every group on the way opened: the pattern file.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End asterisk End
click "${SET[@]}"
settle 0.4
shot pattern
check_world_colours pattern
alive=$(live_pixels_of "$shots/pattern-world.png" 1)
if [ "$alive" = "100,100 101,100 102,100 " ]; then
  note "pattern file then Set: the row of three at row 100"
else
  fail "pattern file then Set shows live cells at: ${alive:0:200}"
fi

kill -0 "$pid" || fail "the program ended early"

click "${START[@]}"
settle 0.3
close_within_a_second "closed while animating"

# A fresh start: Set on long.lif, closed while it loads.
launch
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End Up
click "${SET[@]}"
loading() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'long\.lif'; }
for _ in $(seq 100); do loading && break; sleep 0.02; done
loading || fail "long.lif is not being loaded"
close_within_a_second "closed while loading long.lif"

# Arguments, Qt's own options among them, change nothing: the same window
# on this display, the same panel, the same ending.
launch -reverse -style windows -platform offscreen -geometry 300x200+0+0 --no-such-option extra.cells
[ "$WIDTH" = "${first_size%x*}" ] && [ "$HEIGHT" = "${first_size#*x}" ] || fail "arguments changed the size to ${WIDTH}x$HEIGHT"
settle 0.5
shot arguments
panel arguments
[ "$(differing_pixels "$shots/idle1-panel.png" "$shots/arguments-panel.png")" = 0 ] || fail "arguments changed the panel"

# Keys as typed: the window opens on the tree, so Space does not start the
# animation; Tab moves to Start and Enter presses it.
crop arguments 205 5 200 12 label
xdotool key space
settle 0.5
shot space
crop space 205 5 200 12 label
[ "$(differing_pixels "$shots/arguments-label.png" "$shots/space-label.png")" = 0 ] || fail "Space at start-up started the animation"
xdotool key Tab Return
settle 0.5
shot tab-return
crop tab-return 205 5 200 12 label
[ "$(differing_pixels "$shots/space-label.png" "$shots/tab-return-label.png")" != 0 ] || fail "Tab then Enter did not start the animation"
note "keys: the tree has the focus at start, Tab then Enter starts"
close_within_a_second "started with arguments"

# late.cells turns into a FIFO after the tree was filled: Set on it brings a
# message and leaves the world as it was; the program still obeys and closes.
launch
rm "$work/cells/late.cells" && mkfifo "$work/cells/late.cells"
settle 0.3
shot before-fifo
world before-fifo
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Down
click "${SET[@]}"
wait_for_notice
settle 0.3
shot fifo-message
xdotool windowactivate --sync "$message" key Return  # the message has the focus
settle 0.3
shot fifo
world fifo
[ "$(differing_pixels "$shots/before-fifo-world.png" "$shots/fifo-world.png")" = 0 ] || fail "the FIFO changed the world"
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Right Down
click "${SET[@]}"
settle 0.4
shot after-fifo
check_world_colours after-fifo
[ "$(colours "$shots/after-fifo-world.png")" = "$DEAD " ] || fail "<clear> after the FIFO's message was not carried out"
note "a FIFO: a message, the world kept, the next command carried out"
close_within_a_second "closed after the FIFO"


# Entries for the starts below: a file that takes minutes to read at any
# speed (a terabyte of holes, no disk used), and a pattern twelve directories
# down under long names. The tree lists the built-in group, the first of the
# deep directories, endless.cells, late.cells, long.lif, row.cells.
truncate -s 1T "$work/cells/endless.cells"
deep=cells
for i in $(seq 12); do deep="$deep/level-$i-of-a-tree-deeper-than-the-panel"; done
mkdir -p "$work/$deep"
printf 'OO\nOO\n' >"$work/$deep/a-square-at-the-bottom-of-a-long-path.cells"
rm "$work/cells/late.cells" && printf 'O\n' >"$work/cells/late.cells"

# Set during a load of minutes: the load is given up at once and the new
# pattern shown; the loading line comes after half a second and goes.
launch
settle 0.3
shot before-load
sign_part before-load
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End Up Up Up
click "${SET[@]}"
endless_open() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'endless\.cells'; }
for _ in $(seq 100); do endless_open && break; sleep 0.02; done
endless_open || fail "endless.cells is not being loaded"
shot just-set  # within half a second of the Set: no loading sign yet
settle 1.0
shot loading
sign_part loading
world loading
[ "$(differing_pixels "$shots/before-load-sign.png" "$shots/loading-sign.png")" != 0 ] || fail "no loading sign after a second"
world before-load
[ "$(differing_pixels "$shots/before-load-world.png" "$shots/loading-world.png")" = 0 ] ||
  fail "the world changed while loading (the last picture painted should stay)"
for name in just-set loading; do
  crop $name 0 0 200 "$HEIGHT" panel
  crop $name 205 5 200 12 label
done
[ "$(differing_pixels "$shots/just-set-panel.png" "$shots/loading-panel.png")" = 0 ] || fail "the loading sign covers the panel"
[ "$(differing_pixels "$shots/just-set-label.png" "$shots/loading-label.png")" = 0 ] || fail "the loading sign covers the counter"
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End
click "${SET[@]}"
start=$(date +%s%N)
while endless_open; do
  [ $((($(date +%s%N) - start) / 1000000)) -lt 2000 ] || fail "Set on row.cells did not end the load of endless.cells"
  sleep 0.01
done
note "Set during a load: the load was given up $((($(date +%s%N) - start) / 1000000)) ms after the click"
settle 0.4
shot after-load
sign_part after-load
[ "$(alive_pixels after-load)" = "$(expected_pixels 1 OOO)" ] || fail "row.cells did not show after the given-up load"
[ "$(differing_pixels "$shots/before-load-sign.png" "$shots/after-load-sign.png")" = 0 ] || fail "the loading sign stayed"
note "Set during a load: row.cells shown, the loading sign came and went"

# The deep pattern by keyboard: its directory opened whole, then down the
# rows to it; the tree scrolls sideways to each entry on the way.
click "${TREE_FIRST_ROW[@]}"
shot group-selected
xdotool key --window "$wid" Down asterisk
for _ in $(seq 12); do xdotool key --window "$wid" Down; done
settle 0.3
shot deep-selected
crop deep-selected 3 82 194 456 tree
crop group-selected 3 82 194 456 tree
[ "$(differing_pixels "$shots/group-selected-tree.png" "$shots/deep-selected-tree.png")" != 0 ] || fail "the tree did not change"
read -r deep_top deep_bottom <<<"$(highlighted_rows deep-selected)"
[ -n "$deep_top" ] || fail "no highlighted row for the deep entry"
click "${SET[@]}"
settle 0.4
shot deep-loaded
[ "$(alive_pixels deep-loaded)" = "$(expected_pixels 1 $'OO\nOO')" ] || fail "the deep pattern did not load by keyboard"
note "the deep entry by keyboard: selected, shown sideways, loaded"

# By mouse: row.cells loaded first, so the deep pattern shows anew; the tree
# back at its left edge (Home), the horizontal scroll bar clicked, and the
# deep entry clicked and loaded.
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End
click "${SET[@]}"
settle 0.4
shot row-again
[ "$(alive_pixels row-again)" = "$(expected_pixels 1 OOO)" ] || fail "row.cells did not load again"
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" Home
settle 0.2
shot tree-home
crop tree-home 3 82 194 456 tree
click $((3 + 180)) $((82 + 456 - 9))
click $((3 + 180)) $((82 + 456 - 9))
settle 0.2
shot tree-paged
crop tree-paged 3 82 194 456 tree
[ "$(differing_pixels "$shots/tree-home-tree.png" "$shots/tree-paged-tree.png")" != 0 ] ||
  fail "clicking the horizontal scroll bar did not scroll the tree"
click 100 $(((deep_top + deep_bottom) / 2))
settle 0.2
shot deep-clicked
read -r clicked_top _ <<<"$(highlighted_rows deep-clicked)"
[ "$clicked_top" = "$deep_top" ] || fail "the click did not select the deep entry (highlight at ${clicked_top:-none}, entry at $deep_top)"
click "${SET[@]}"
settle 0.4
shot deep-by-mouse
[ "$(alive_pixels deep-by-mouse)" = "$(expected_pixels 1 $'OO\nOO')" ] || fail "the deep pattern did not load by mouse"
note "the deep entry by mouse: scrolled to, clicked, loaded"
close_within_a_second "closed after the deep entry"

# The notice about a file that cannot be read holds nothing up: closing the
# window with it open ends the program at once.
launch
rm "$work/cells/late.cells" && mkfifo "$work/cells/late.cells"
click "${TREE_FIRST_ROW[@]}"
xdotool key --window "$wid" End Up Up
click "${SET[@]}"
wait_for_notice
shot notice-open
close_within_a_second "closed with the notice open" 500

# Each cell a square of whole device pixels at 1.5 and 2: a checkerboard
# shows every cell as exactly k x k device pixels from the world's corner.
checker=$'O.O.O.O.\n.O.O.O.O\nO.O.O.O.\n.O.O.O.O\nOO..OO..\n..OO..OO'
tr -d '\r' <<<"$checker" >"$work/cells/row.cells"
for factor in 1.5 2; do
  k=${factor%.*}
  QT_SCALE_FACTOR=$factor launch
  # The client area in device pixels, positions scaled as Qt scales them.
  ox=$(awk -v f="$factor" 'BEGIN {printf "%d", 205 * f + 0.5}')
  oy=$(awk -v f="$factor" 'BEGIN {printf "%d", 20 * f + 0.5}')
  scaled() { awk -v f="$factor" -v a="$1" 'BEGIN {printf "%d", a * f}'; }
  click "$(scaled "${TREE_FIRST_ROW[0]}")" "$(scaled "${TREE_FIRST_ROW[1]}")"
  xdotool key --window "$wid" End
  click "$(scaled "${SET[0]}")" "$(scaled "${SET[1]}")"
  settle 0.5
  shot "scale-$factor"
  crop "scale-$factor" "$ox" "$oy" $((WIDTH - ox)) $((HEIGHT - oy)) world
  found=$(live_pixels_of "$shots/scale-$factor-world.png" "$k")
  [ "$found" = "$(expected_pixels "$k" "$checker")" ] || fail "scale $factor: live pixels ${found:0:300}"
  # The world starts at its corner: the pixel row above it and the column
  # left of it hold none of its colours.
  crop "scale-$factor" "$ox" $((oy - 1)) 400 1 above
  crop "scale-$factor" $((ox - 1)) "$oy" 1 400 left
  for part in above left; do
    [[ "$(colours "$shots/scale-$factor-$part.png")" != *"$DEAD"* ]] || fail "scale $factor: world colour $part its corner"
  done
  note "scale $factor: each cell $k x $k device pixels from ($ox, $oy)"
  close_within_a_second "closed at scale $factor"
done

note "all checks passed; pictures in $shots"
