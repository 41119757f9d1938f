#!/usr/bin/env bash
# The window on Wayland: starts a headless weston (pixman renderer, its own
# socket and runtime folder, no input devices) and runs wayland_run in it
# with QT_QPA_PLATFORM=wayland and no X display to fall back to, from the
# source folder so that its cells/ fill the tree. Then the shipped program
# itself: started the same way, it must show the world on the compositor.
#   wayland_test.sh WAYLAND_RUN PROGRAM SOURCE_DIR SHOTS_DIR
set -euo pipefail

driver=$(realpath "$1")
program=$(realpath "$2")
source_dir=$(realpath "$3")
shots=$(realpath -m "$4")

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=tessarin-test-$$
weston_pid=
program_pid=
cleanup() {
  for pid in $program_pid $weston_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap cleanup EXIT
rm -rf "$shots" && mkdir -p "$shots"

# --debug lets weston-screenshooter read the output back.
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --width=1600 --height=1400 \
  --socket="$socket" --idle-time=0 --debug --log="$shots/weston.log" &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start (see $shots/weston.log)"
  sleep 0.1
done
[ -S "$runtime/$socket" ] || fail "weston's socket never appeared"
note "weston $(weston --version | sed 's/^weston //'), headless, pixman renderer"

on_wayland() {
  env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
}

(cd "$source_dir" && on_wayland timeout 120 "$driver" "$shots") || fail "the window on Wayland (pictures in $shots)"

# The program as shipped: its world on the screen, in its two colours.
(cd "$source_dir" && on_wayland "$program") &
program_pid=$!
world_pixels=0
for _ in $(seq 20); do
  sleep 0.5
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended by itself on Wayland"
  rm -f "$shots"/wayland-screenshot-*.png
  (cd "$shots" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket weston-screenshooter) || continue
  world_pixels=$(convert "$shots"/wayland-screenshot-*.png -fill black +opaque '#006060' -fill white -opaque '#006060' \
    -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0)
  [ "$world_pixels" -gt 100000 ] && break
done
mv "$shots"/wayland-screenshot-*.png "$shots/program.png" 2>/dev/null || true
[ "$world_pixels" -gt 100000 ] || fail "the program's world never showed on Wayland ($world_pixels live pixels)"
note "the program itself shows its world on Wayland ($world_pixels live-cell pixels)"
note "Wayland checks passed; pictures in $shots"
