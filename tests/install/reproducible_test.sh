#!/usr/bin/env bash
# The same bytes from any clone: clones the repository twice, at two paths,
# one under umask 022 and one under umask 077, and makes the packages in each
# with scripts/package.sh, a few seconds apart (GAP seconds; 60 by hand to
# be sure) and with no SOURCE_DATE_EPOCH in the environment. The upstream
# tarball and every .deb of the one must be byte for byte the other's. Tests
# what is committed.
#   reproducible_test.sh REPOSITORY WORK_DIR [GAP]
set -euo pipefail

repo=$(realpath "$1")
work=$(realpath -m "$2")
gap=${3:-3}
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

rm -rf "$work"
mkdir -p "$work"
build() {  # name umask: clone into $work/name/.../tessarin and package it there
  local dir=$work/$1/clone-at-$1/tessarin log=$work/$1.log
  (umask "$2" && git clone -q --no-hardlinks "$repo" "$dir" &&
     env -u SOURCE_DATE_EPOCH "$dir/scripts/package.sh" >"$log.out" 2>"$log") ||
    { tail -n 40 "$log"; fail "package.sh in the clone under umask $2"; }
  note "built under umask $2 in $dir: $(tail -n 1 "$log.out")"
}
build a 022
sleep "$gap"
build b 077

a=$work/a/clone-at-a/tessarin/build-pkg
b=$work/b/clone-at-b/tessarin/build-pkg
debs=$(cd "$a" && ls -- *.deb)
[ -n "$debs" ] || fail "no package built"
[ "$debs" = "$(cd "$b" && ls -- *.deb)" ] || fail "the two builds made different packages"
orig=$(cd "$a" && ls -- *.orig.tar.xz)
cmp -s "$a/$orig" "$b/$orig" || fail "the upstream tarball $orig differs between the two clones"
note "$orig: the same bytes from both clones, sha256 $(sha256sum "$a/$orig" | cut -d' ' -f1)"
for deb in $debs; do
  if ! cmp -s "$a/$deb" "$b/$deb"; then
    # Where they differ, for the report: the members and the files inside.
    diff <(dpkg-deb -c "$a/$deb") <(dpkg-deb -c "$b/$deb") | head -n 20 || true
    mkdir -p "$work/x/a" "$work/x/b"
    dpkg-deb -x "$a/$deb" "$work/x/a"; dpkg-deb -x "$b/$deb" "$work/x/b"
    diff -r "$work/x/a" "$work/x/b" | head -n 20 || true
    fail "$deb differs between the two clones"
  fi
  note "$deb: the same bytes from both clones, sha256 $(sha256sum "$a/$deb" | cut -d' ' -f1)"
done
rm -rf "$work"
