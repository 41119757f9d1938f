#!/usr/bin/env bash
# The source package rebuilt the ways Debian rebuilds it, each unpacked
# afresh and built without its tests:
# - as a binNMU (dch --bin-nmu: the same source rebuilt by Debian) and as a
#   new Debian revision (a 0.1.0-2 entry on top): both build, and install
#   the same files with the same bytes as DEB but for the changelog;
# - with DEB_BUILD_OPTIONS=noopt: every object is compiled with -O0 alone,
#   nothing adds an optimisation flag of its own.
#   rebuild_test.sh DSC DEB WORK_DIR
set -euo pipefail

dsc=$(realpath "$1")
deb=$(realpath "$2")
work=$(realpath -m "$3")
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
rm -rf "$work"
mkdir -p "$work"
export DEBFULLNAME="The Tessarin developers" DEBEMAIL=tessarin@example.org

# build NAME DEB_BUILD_OPTIONS [DCH_ARGUMENTS...]: unpacks the source package
# in $work/NAME, adds a changelog entry when given one, and builds it.
build() {
  local name=$1 options=$2 dir=$work/$1
  shift 2
  dpkg-source -x "$dsc" "$dir" >/dev/null 2>&1 || fail "dpkg-source -x $dsc"
  if [ $# -gt 0 ]; then (cd "$dir" && dch "$@" >/dev/null 2>&1) || fail "dch $*"; fi
  (cd "$dir" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc -b -Pnocheck -j"$jobs") \
    >"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log"; fail "the $name build failed"; }
}

# Every path of a package with its mode, link target and digest, the
# changelogs aside (a binNMU's entry goes to changelog.Debian.<arch>.gz).
contents() {
  local root=$work/contents/$(basename "$1")
  mkdir -p "$root"
  dpkg-deb -x "$1" "$root"
  (cd "$root" && find . ! -name 'changelog.Debian*' -printf '%M %p %l\n' | LC_ALL=C sort &&
     find . -type f ! -name 'changelog.Debian*' -exec sha256sum {} + | LC_ALL=C sort -k 2)
}

# same_but_changelog NAME VERSION DCH_ARGUMENTS...
same_but_changelog() {
  local name=$1 want=$2
  shift 2
  build "$name" nocheck "$@"
  local built=$work/tessarin_${want}_$arch.deb
  [ -f "$built" ] || fail "the $name built no $(basename "$built")"
  diff <(contents "$deb") <(contents "$built") || fail "the $name's files (>) differ from $version's (<)"
  # Read whole before grep: grep -q leaving early would end zcat with
  # SIGPIPE, which pipefail takes for a failure.
  local entries
  entries=$(zcat "$work/contents/$(basename "$built")"/usr/share/doc/tessarin/changelog.Debian*.gz)
  grep -q "^tessarin ($want)" <<<"$entries" || fail "the $name's changelog has no $want entry"
  note "$name $want: builds, the same files and bytes as $version but for the changelog"
}
same_but_changelog binNMU "$version+b1" --bin-nmu "Rebuild against the same libraries."
revision=${version%-*}-$((${version##*-} + 1))
same_but_changelog revision "$revision" -v "$revision" "A new revision of the same upstream release."

build noopt "noopt nocheck"
# CMake's Ninja files give each object's flags in a FLAGS line of its own.
flags=$(grep -h '^  FLAGS = ' "$work"/noopt/obj-*/build.ninja)
[ -n "$flags" ] || fail "no compile flags in the noopt build"
optimised=$(grep -cE -- '(^| )-O([1-9s]|fast|g)?( |$)' <<<"$flags" || true)
unoptimised=$(grep -cE -- '(^| )-O0( |$)' <<<"$flags" || true)
[ "$optimised" = 0 ] || fail "with noopt, $optimised objects are still compiled with an optimisation flag"
[ "$unoptimised" = "$(wc -l <<<"$flags")" ] || fail "with noopt, only $unoptimised objects have -O0"
note "noopt: every one of $unoptimised objects compiled with -O0 and no other optimisation flag"
rm -rf "$work"
