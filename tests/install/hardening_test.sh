#!/usr/bin/env bash
# The packaged program is hardened: hardening-check finds it position-
# independent, stack-protected, with read-only relocations bound at start
# (full RELRO, BIND_NOW), and every file of dh's build tree was compiled
# optimised with _FORTIFY_SOURCE=2. hardening-check's own fortify line can
# only see calls the compiler left unchecked; when the compiler proves every
# call's size safe (as here) it says "no, only unprotected functions found",
# so the flags are read from the build tree instead.
#   hardening_test.sh DEB BUILD_DIR
set -euo pipefail

deb=$(realpath "$1")
build=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
program=$work/usr/games/tessarin
[ -f "$program" ] || fail "no /usr/games/tessarin in $deb"

report=$(hardening-check "$program" || true)
sed 's|^.*/usr/|/usr/|' <<<"$report"
for line in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' 'Immediate binding'; do
  grep -qx " $line: yes" <<<"$report" || fail "hardening-check: $line is not yes"
done
note "hardening-check: PIE, stack protector, full RELRO and BIND_NOW"

# CMake's Ninja files give each object's flags in a FLAGS line of its own.
flags=$(grep -h '^  FLAGS = ' "$build/build.ninja")
[ -n "$flags" ] || fail "no compile flags in $build/build.ninja"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong '-O[23]'; do
  missing=$(grep -cvE -- "(^| )$flag( |$)" <<<"$flags" || true)
  [ "$missing" = 0 ] || fail "$missing of $(wc -l <<<"$flags") objects compiled without $flag"
done
note "every one of $(wc -l <<<"$flags") objects compiled optimised, with _FORTIFY_SOURCE=2 and -fstack-protector-strong"
