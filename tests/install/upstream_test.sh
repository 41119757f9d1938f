#!/usr/bin/env bash
# The upstream release scripts/package.sh makes knows nothing of Debian: the
# orig tarball holds exactly the files git tracks, debian/ left out (nothing
# untracked), and that tree alone configures, builds the program and
# installs exactly the expected files into a temporary prefix. package.sh
# refuses a clone with uncommitted changes.
#   upstream_test.sh ORIG_TARBALL REPOSITORY WORK_DIR
set -euo pipefail

tarball=$(realpath "$1")
repo=$(realpath "$2")
work=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

rm -rf "$work"
mkdir -p "$work"
# package.sh refuses a tree whose tracked files have changes not committed.
git clone -q --shared "$repo" "$work/changed"
echo >>"$work/changed/README.md"
status=0
"$work/changed/scripts/package.sh" >/dev/null 2>"$work/refusal" || status=$?
[ "$status" = 2 ] && grep -q 'uncommitted changes' "$work/refusal" && [ ! -e "$work/changed/build-pkg" ] ||
  { cat "$work/refusal"; fail "package.sh did not refuse a tree with a changed README.md (status $status)"; }
note "package.sh refuses uncommitted changes to tracked files"
# What package.sh archives: the commit, or the index with --allow-uncommitted.
diff <(git -C "$repo" ls-files | grep -v '^debian/' | LC_ALL=C sort) \
  <(tar -tf "$tarball" | grep -v '/$' | sed 's|^[^/]*/||' | LC_ALL=C sort) ||
  fail "the tarball's files (>) are not the tracked ones without debian/ (<)"
tar -xf "$tarball" -C "$work"
source_dir=$(echo "$work"/tessarin-*)
[ -d "$source_dir" ] && [ ! -e "$source_dir/debian" ] || fail "no tessarin-<version>/ without debian/ in the tarball"
note "$(basename "$tarball"): the tracked files, $(tar -tf "$tarball" | grep -vc '/$') of them, without debian/"

# The program and what installs with it; the tests and benchmarks are the
# full suite's.
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSARIN_BUILD_TESTS=OFF -DTESSARIN_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the upstream tree does not configure"; }
ninja -C "$work/build" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "the upstream tree does not build"; }
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null || fail "the upstream tree does not install"
diff <("$here/expected_files.sh" "$source_dir" bin install) \
  <(cd "$work/prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the upstream install (>) differs from the expected files (<)"
note "the upstream tree alone configures, builds and installs the expected files"
rm -rf "$work"
