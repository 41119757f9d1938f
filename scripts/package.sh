#!/usr/bin/env bash
# Makes Tessarin's Debian packages the way Debian builds them, from what git
# has committed: the upstream release tessarin_<upstream>.orig.tar.xz
# (git archive; .gitattributes leaves debian/ out), the source package made
# from it and debian/, and the binary packages, all in build-pkg/. Untracked
# files never go in. Prints the program's package as the last line
# (everything else goes to standard error).
#   scripts/package.sh [--allow-uncommitted] [arm64]
#     arm64                 cross-built for arm64 on x86-64, in build-pkg-arm64/
#                           (see scripts/install-arm64-deps.sh)
#     --allow-uncommitted   with changes to tracked files not yet committed,
#                           package them as the work tree has them instead of
#                           refusing to
# The tests are left out (DEB_BUILD_OPTIONS=nocheck) unless DEB_BUILD_OPTIONS
# is set: DEB_BUILD_OPTIONS= scripts/package.sh builds and runs them as well.
# Install the package with: sudo apt install ./build-pkg/tessarin_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

allow_uncommitted=false
if [ "${1:-}" = --allow-uncommitted ]; then allow_uncommitted=true; shift; fi
native=$(dpkg --print-architecture)
arch=${1:-$native}
out=build-pkg
build=(-us -uc)
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "package.sh: makes the release from git; run it in a clone" >&2; exit 2; }
changed=$(git status --porcelain --untracked-files=no)
if [ -n "$changed" ] && ! $allow_uncommitted; then
  printf 'package.sh: uncommitted changes to tracked files (commit them, or --allow-uncommitted):\n%s\n' \
    "$changed" >&2
  exit 2
fi
# What is packaged: the commit, or with --allow-uncommitted a commit of the
# tracked files as they are now, which git makes without touching the tree.
tree=HEAD
if [ -n "$changed" ]; then tree=$(git stash create); fi

scripts/install-deps.sh >&2
scripts/install-package-deps.sh >&2
if [ "$arch" != "$native" ]; then
  case "$native/$arch" in
    amd64/arm64) ;;
    *) echo "package.sh: cannot build for $arch on $native" >&2; exit 2 ;;
  esac
  scripts/install-arm64-deps.sh >&2
  out=build-pkg-$arch
  # Only the binary package: the source package is the same for every architecture.
  build+=(-B -a "$arch" -Pcross,nocheck)
fi
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck}
if [[ " $DEB_BUILD_OPTIONS " == *" nocheck "* ]] && [ "$arch" = "$native" ]; then
  build+=(-Pnocheck)
fi
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

version=$(git show "$tree:debian/changelog" | dpkg-parsechangelog -l - -S Version)
upstream=${version#*:}
upstream=${upstream%-*}
source_dir=$out/tessarin-$upstream
rm -rf "$out"
mkdir -p "$out"
# One thread, so that xz writes the same bytes on any machine.
git archive --format=tar --prefix="tessarin-$upstream/" "$tree" | xz -T1 -c >"$out/tessarin_$upstream.orig.tar.xz"
tar -xf "$out/tessarin_$upstream.orig.tar.xz" -C "$out"
# debian/ as a tree of its own, which the export-ignore does not reach.
git archive --format=tar --prefix=debian/ "$tree:debian" | tar -xf - -C "$source_dir"
(cd "$source_dir" && dpkg-buildpackage "${build[@]}" -j"$jobs") >&2
realpath "$out/tessarin_${version#*:}_$arch.deb"
