# Sourced by the end-to-end scripts: the virtual X server and window
# manager, and the helpers that start, click, photograph and close the
# program. e2e_start PROGRAM SHOTS_DIR re-runs the calling script inside
# xvfb-run, then starts the window manager in a fresh working folder ($work).

ALIVE='#006060'
DEAD='#F0F0FF'
LIME='#00FF00'
BLACK='#000000'

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

pid=
wm=
extra_pids=()
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  for p in "${extra_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null || true; fi
  rm -rf "$work"
}

e2e_start() {
  program=$(realpath "$1")
  shots=$(realpath -m "$2")
  if [ -z "${TESSARIN_E2E_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1700x1300x24" env TESSARIN_E2E_DISPLAY=1 "$0" "$@"
  fi
  work=$(mktemp -d)
  trap cleanup EXIT
  rm -rf "$shots" && mkdir -p "$shots"
  openbox --sm-disable >"$shots/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
  wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"
}

shot() { import -window root "$shots/$1.png"; }
panel() { crop "$1" 0 0 200 "$HEIGHT" panel; }
# Crops client rectangle (x, y, w, h) of a shot to a new image file.
crop() { convert "$shots/$1.png" -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage "$shots/$1-$6.png"; }
world() { crop "$1" 205 20 $((WIDTH - 205)) $((HEIGHT - 20)) world; }
colours() { convert "$1" -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u | tr '\n' ' '; }
# The live pixels of a world image as "x,y " row by row. The patterns lie
# near cell (FROM + 10, FROM + 10), FROM 90 unless given, so only that
# square is listed (a full listing of a large picture takes seconds); a
# live pixel anywhere else is reported.
live_pixels_of() {
  local image=$1 k=$2 from=${3:-90} total listed
  total=$(convert "$image" -alpha off -fill black +opaque "$ALIVE" -fill white -opaque "$ALIVE" \
    -format '%[fx:round(mean*w*h)]' info:)
  listed=$(convert "$image" -crop "$((40 * k))x$((40 * k))+$((from * k))+$((from * k))" +repage txt:- |
    grep -F "$ALIVE" | cut -d: -f1 | awk -F, -v o=$((from * k)) '{printf "%d,%d ", $1 + o, $2 + o}')
  local count
  count=$(wc -w <<<"$listed")
  if [ "$count" = "$total" ]; then printf '%s' "$listed"; else printf '%s and %d more elsewhere' "$listed" $((total - count)); fi
}
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# Only where nothing should change: long enough for a change to show (the
# counter moves every eighth frame, about a quarter of a second).
settle() { sleep "${1:-0.4}"; }

# Photographs the screen as NAME until the command after MESSAGE holds on
# it, a shot every tenth of a second; fails with MESSAGE after 20 seconds,
# which only a hung or wrong program takes.
shot_until() {
  local name=$1 message=$2 deadline
  shift 2
  deadline=$(($(date +%s%N) + 20000000000))
  while :; do
    shot "$name"
    "$@" && return 0
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "$name: $message"
    sleep 0.1
  done
}
# Two shots, NAME and NAME-later, SECONDS apart (0.3 unless given) whose
# world and counter are the same: taken again until they are, as shot_until.
shot_still() {
  local name=$1 message=$2 gap=${3:-0.3} deadline n
  deadline=$(($(date +%s%N) + 20000000000))
  while :; do
    shot "$name"
    sleep "$gap"
    shot "$name-later"
    for n in "$name" "$name-later"; do
      world "$n"
      crop "$n" 205 5 200 12 label
    done
    [ "$(differing_pixels "$shots/$name-world.png" "$shots/$name-later-world.png")" = 0 ] &&
      [ "$(differing_pixels "$shots/$name-label.png" "$shots/$name-later-label.png")" = 0 ] && return 0
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "$name: $message"
  done
}

# Conditions on a shot, for shot_until.
# Only the two world colours inside the world.
world_colours_only() {
  world "$1"
  local c
  for c in $(colours "$shots/$1-world.png"); do
    [ "$c" = "$ALIVE" ] || [ "$c" = "$DEAD" ] || return 1
  done
}
# A frame painted: the world in its two colours, the counter lime on black.
frame_painted() {
  world_colours_only "$1" || return 1
  crop "$1" 205 5 200 12 label
  local found
  found=$(colours "$shots/$1-label.png")
  [[ $found == *"$BLACK"* && $found == *"$LIME"* ]]
}
# The world differs from the one in image $2.
world_differs() { world "$1" && [ "$(differing_pixels "$2" "$shots/$1-world.png")" != 0 ]; }
world_same() { world "$1" && [ "$(differing_pixels "$2" "$shots/$1-world.png")" = 0 ]; }
# The counter differs from the one in image $2.
label_differs() { crop "$1" 205 5 200 12 label && [ "$(differing_pixels "$2" "$shots/$1-label.png")" != 0 ]; }
world_all_dead() { world "$1" && [ "$(colours "$shots/$1-world.png")" = "$DEAD " ]; }
# The world's live cells are the pixels $2, listed near cell ($3 + 10, $3 + 10).
world_shows() { [ "$(alive_pixels "$1" "${3:-90}")" = "$2" ]; }

# Layout positions in the client area: button1 at (5+3, 5+3) inside panel2
# inside panel1, button2 48 pixels lower, the tree's first row below them.
START=(95 16)
SET=(95 66)
TREE_FIRST_ROW=(60 93)

check_world_colours() {
  world "$1"
  local found
  found=$(colours "$shots/$1-world.png")
  for c in $found; do
    [ "$c" = "$ALIVE" ] || [ "$c" = "$DEAD" ] || fail "$1: colour $c inside the world (found: $found)"
  done
}

# Starts the program with the given arguments and finds its window.
launch() {
  "$program" "$@" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "^Conway's Game of Life\$" | head -n 1)
  [ -n "$wid" ] || fail "no window appeared"
  read_geometry
  xdotool mousemove 1690 1290  # no hover highlight in the pictures
}
# The client area on the screen, inside the window manager's frame.
read_geometry() {
  local info
  info=$(xwininfo -id "$wid")
  X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
  note "window $wid at $X,$Y size ${WIDTH}x$HEIGHT"
}

# Waits up to five seconds (or the seconds given) for the notice, a second
# window of the program's, and keeps its id in $message.
wait_for_notice() {
  local tries=$((${1:-5} * 20))
  message=
  for _ in $(seq "$tries"); do
    message=$(xdotool search --onlyvisible --pid "$pid" --name "^Conway's Game of Life\$" | grep -vx "$wid" | head -n 1 || true)
    [ -n "$message" ] && return
    sleep 0.05
  done
  fail "no notice appeared within ${1:-5} s"
}

# Closes the window as a user does, through the window manager (which sends
# WM_DELETE_WINDOW), and checks that the process ends within a second (or
# the milliseconds given) with exit code 0.
close_within_a_second() {
  wmctrl -i -c "$wid"
  local start now rc=0 limit=${2:-1000}
  start=$(date +%s%N)
  while kill -0 "$pid" 2>/dev/null; do
    now=$(date +%s%N)
    if [ $(((now - start) / 1000000)) -gt "$limit" ]; then fail "$1: still running $limit ms after the close"; fi
    sleep 0.02
  done
  now=$(date +%s%N)
  wait "$pid" || rc=$?
  pid=
  [ "$rc" = 0 ] || fail "$1: exit code $rc"
  note "$1: closed, ended with 0 after $(((now - start) / 1000000)) ms"
}

# The live cells of a shot's world, as "x,y " in device pixels, row by row,
# listed near cell (FROM + 10, FROM + 10) as live_pixels_of lists them.
alive_pixels() { world "$1"; live_pixels_of "$shots/$1-world.png" 1 "${2:-90}"; }
# The pixels a pattern of cells (rows of "O" and "."), its top-left cell at
# (ORIGIN, ORIGIN), 100 unless given, covers when each cell is k x k device
# pixels, in the same order.
expected_pixels() {
  local k=$1 pattern=$2 o=${3:-100} r=0 line c dy dx
  while IFS= read -r line; do
    for ((dy = 0; dy < k; dy++)); do
      for ((c = 0; c < ${#line}; c++)); do
        [ "${line:c:1}" = O ] || continue
        for ((dx = 0; dx < k; dx++)); do printf '%d,%d ' $(((o + c) * k + dx)) $(((o + r) * k + dy)); done
      done
    done
    r=$((r + 1))
  done <<<"$pattern"
}
# The client y range "top bottom" of the highlighted (blue) row in a shot's
# tree, read down the tree's right-hand column of pixels.
highlighted_rows() {
  convert "$shots/$1.png" -crop "1x440+$((X + 185))+$((Y + 86))" +repage txt:- |
    sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),[0-9]*,\([0-9]*\).*/\1 \2 \3/p' |
    awk -v y0=86 '$3 - $2 > 80 {if (!n++) t = $1; b = $1} END {if (n) print t + y0, b + y0}'
}
sign_part() { crop "$1" 410 1 $((WIDTH - 415)) 18 sign; }
