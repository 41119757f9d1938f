#!/usr/bin/env bash
# The installed program as a desktop user meets it. Installs the build tree
# into a temporary prefix, checks that exactly the expected files arrived and
# that the menu entry and the metadata validate, then starts the program in a
# virtual X server the way the entry says (its Exec, in its Path) and reads
# the pattern tree from a screenshot: the shipped library's groups, row for
# row as the repository's own library shows them; and started from an empty
# folder, the same library. Without a display it says so and exits.
#   install_test.sh BUILD_DIR SOURCE_DIR SHOTS_DIR
set -euo pipefail

build=$(realpath "$1")
source_dir=$(realpath "$2")
shots=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")

# Its own range of display numbers, so it can run beside the end-to-end test.
if [ -z "${TESSARIN_INSTALL_DISPLAY:-}" ]; then
  exec xvfb-run -a -n 140 -s "-screen 0 1280x1100x24" env TESSARIN_INSTALL_DISPLAY=1 "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

id=org.tessarin.tessarin
prefix=$(mktemp -d)
empty=$(mktemp -d)
pid=
stop() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  pid=
}
cleanup() { stop; rm -rf "$prefix" "$empty"; }
trap cleanup EXIT
rm -rf "$shots" && mkdir -p "$shots"

# --- The files -------------------------------------------------------------
# The program's folder under the prefix is the build's: bin, or games as
# Debian builds it.
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$bindir" ] || fail "no CMAKE_INSTALL_BINDIR in $build/CMakeCache.txt"
cmake --install "$build" --prefix "$prefix" >/dev/null
diff <("$here/expected_files.sh" "$source_dir" "$bindir") \
  <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the installed files (>) differ from the expected ones (<)"
note "installed: exactly the expected files"

entry=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
# No issue at all, the pedantic ones included.
report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) && ! grep -q '^[EWIP]:' <<<"$report" ||
  { echo "$report"; fail "appstreamcli validate --pedantic $metainfo"; }
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $id.desktop"
note "menu entry and metadata validate"
# The whatis database keeps the manual's NAME line whole.
whatis=$(lexgrog "$prefix/share/man/man6/tessarin.6.gz")
[[ $whatis == *'"tessarin - Conway'"'"'s Game of Life on a 1024 x 1024 torus"' ]] || fail "lexgrog: $whatis"
note "manual page: $whatis"

key() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$entry"; }
path=$(key Path)
[ "$path" = "$prefix/share/tessarin" ] || fail "Path=$path, not the installed library's folder"
[ -d "$path/cells" ] || fail "no cells/ in $path"
[ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), not $id"
# The entry's command: words split at spaces (ours has no quoting), field codes dropped.
read -ra command <<<"$(key Exec)"
for i in "${!command[@]}"; do [[ ${command[i]} == %? ]] && unset "command[i]"; done
[ "${command[0]}" = "$prefix/$bindir/tessarin" ] || fail "Exec runs ${command[0]}, not the installed program"
"$here/no_display_test.sh" "${command[0]}"

# --- The window ------------------------------------------------------------
# Starts the entry's command in folder $1 and photographs the screen as $2.
wid=
start_in() {
  (cd "$1" && exec "${command[@]}") &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "^Conway's Game of Life\$" | head -n 1)
  [ -n "$wid" ] || fail "no window appeared when started in $1"
  # Until the tree shows a row of text, the same in two shots in a row.
  local tree=$shots/$2-tree.png before=$shots/$2-tree-before.png
  rm -f "$before"
  for _ in $(seq 200); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y
    import -window root "$shots/$2.png"
    # Inside the tree's frame: treeView1 lies at (3, 82), 194 x 456, in the client area.
    convert "$shots/$2.png" -crop "190x452+$((X + 5))+$((Y + 84))" +repage "$tree"
    [ -f "$before" ] && [ "$(text_rows "$tree")" -gt 0 ] && same_pixels "$before" "$tree" && return 0
    cp "$tree" "$before"
    sleep 0.1
  done
  fail "the tree was not painted when started in $1"
}
# Prints how many rows of text the tree picture holds: runs of pixel rows
# with anything darker than the background in them.
text_rows() {
  convert "$1" -colorspace Gray -threshold 90% -negate -scale "1x$(identify -format %h "$1")!" \
    -depth 16 txt:- | awk -F'[(,)]' 'NR > 1 { ink = $3 > 0; runs += ink && !before; before = ink }
                                     END { print runs + 0 }'
}
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# The window's icon is the installed 32 px picture, pixel for pixel.
icon_pixels_32() {
  xprop -len 16777216 -id "$wid" -notype 32c _NET_WM_ICON | tr -d ',' |
    awk '{ for (i = 3; i <= NF; i++) v[n++] = $i }
         END { for (i = 0; i < n; i += 2 + v[i] * v[i + 1])
                 if (v[i] == 32 && v[i + 1] == 32) for (j = 0; j < 1024; j++) print v[i + 2 + j] }'
}
png_pixels_argb() {
  convert "$1" -depth 8 rgba:- | od -An -v -tu1 |
    awk '{ for (i = 1; i <= NF; i++) b[n++] = $i }
         END { for (i = 0; i < n; i += 4) printf "%.0f\n", b[i + 3] * 16777216 + b[i] * 65536 + b[i + 1] * 256 + b[i + 2] }'
}

start_in "$path" menu
groups=$(find "$path/cells" -mindepth 1 -maxdepth 1 -type d | wc -l)
[ "$groups" -gt 0 ] || fail "the installed library has no groups"
rows=$(text_rows "$shots/menu-tree.png")
[ "$rows" = $((1 + groups)) ] || fail "started as the menu does: $rows tree rows, expected the built-in group and $groups groups"
[ "$(xprop -id "$wid" WM_CLASS)" = "WM_CLASS(STRING) = \"tessarin\", \"tessarin\"" ] ||
  fail "WM_CLASS does not match the entry's StartupWMClass=$(key StartupWMClass)"
cmp -s <(icon_pixels_32) <(png_pixels_argb "$prefix/share/icons/hicolor/32x32/apps/$id.png") ||
  fail "the window's 32 px icon is not the installed one"
stop
note "started as the menu does: the built-in group and the library's $groups groups; icon and class match"

# The same tree, pixel for pixel, as the repository's own library gives.
start_in "$source_dir" source
stop
same_pixels "$shots/menu-tree.png" "$shots/source-tree.png" ||
  fail "the installed library's tree differs from the repository's (see $shots)"
note "the tree matches the one the repository's cells/ gives"

# From a folder without cells/ (a terminal's), the installed library in its
# place, found beside the program: $XDG_DATA_DIRS leads nowhere.
XDG_DATA_DIRS=$empty start_in "$empty" empty
stop
same_pixels "$shots/menu-tree.png" "$shots/empty-tree.png" ||
  fail "started in an empty folder, the tree is not the installed library's (see $shots)"
note "started in an empty folder: the installed library, as the menu shows it"
note "all checks passed; pictures in $shots"
