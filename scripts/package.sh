#!/usr/bin/env bash
# Makes Tessarin's Debian packages the way Debian builds them: copies the
# source (the files git knows, as the work tree has them) to
# build-pkg/tessarin-<version>/ and runs dpkg-buildpackage there, which
# leaves the source package and the binary packages in build-pkg/. Prints the
# program's package as the last line (everything else goes to standard error).
#   scripts/package.sh          the machine's own architecture: source and binary
#   scripts/package.sh arm64    cross-built for arm64 on x86-64, in build-pkg-arm64/
#                               (see scripts/install-arm64-deps.sh)
# The tests are left out (DEB_BUILD_OPTIONS=nocheck) unless DEB_BUILD_OPTIONS
# is set: DEB_BUILD_OPTIONS= scripts/package.sh builds and runs them as well.
# Install the package with: sudo apt install ./build-pkg/tessarin_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

native=$(dpkg --print-architecture)
arch=${1:-$native}
out=build-pkg
build=(-us -uc)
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

version=$(dpkg-parsechangelog -S Version)
source_copy=$out/tessarin-$version
rm -rf "$out"
mkdir -p "$source_copy"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -cf - |
    tar -xf - -C "$source_copy"
else
  tar --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$source_copy"
fi
(cd "$source_copy" && dpkg-buildpackage "${build[@]}" -j"$jobs") >&2
realpath "$out"/tessarin_"$version"_"$arch".deb
