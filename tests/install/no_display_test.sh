#!/usr/bin/env bash
# Started where there is no display at all (neither DISPLAY nor
# WAYLAND_DISPLAY, no platform asked for), as from a text console or over
# SSH, the installed program says in one line that it needs one, naming both
# variables, and exits with code 1: no abort, so no core dump.
#   no_display_test.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
output=$(cd / && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1) || status=$?
[ "$status" = 1 ] || fail "without a display $program exits with $status, not 1: $output"
[ "$(wc -l <<<"$output")" = 1 ] || fail "without a display it says more than one line: $output"
[[ $output == *"graphical display"*DISPLAY*WAYLAND_DISPLAY* ]] ||
  fail "without a display it does not say it needs one (DISPLAY, WAYLAND_DISPLAY): $output"
echo "-- without a display: exit code 1 and \"$output\""
