#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests once
# under AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer,
# the race checks, the pattern-reader fuzzers for about a minute, the Debian
# package's checks (lintian on the upload, the upstream release built alone,
# the source rebuilt as a binNMU, a new revision and with noopt; on CI also
# its autopkgtest, two clones' packages compared byte for byte and a build in
# a clean chroot), the arm64 build under
# emulation (on CI, or when TESSARIN_ARM64=1 asks for it), then the full
# suite of the normal build (an install into a temporary prefix, the window
# on Wayland and the memory tests of large pattern files among them), whose
# CTest summary is the last thing printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

scripts/install-deps.sh

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARIN_SANITIZE=ON -DTESSARIN_BUILD_BENCH=OFF >/dev/null
ninja -C build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L unit --output-on-failure -j "$jobs"

scripts/test-tsan.sh
scripts/test-fuzz.sh

echo "== Debian package: lintian on the upload, hardening, control, file list"
log=$(mktemp)
# The tracked files as the tree has them (on CI, a clean clone: the commit).
deb=$(scripts/package.sh --allow-uncommitted 2>"$log") || { cat "$log"; exit 1; }
rm -f "$log"
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
dsc=build-pkg/tessarin_$version.dsc
dh_build=build-pkg/tessarin-$upstream/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
tests/install/package_test.sh "$deb" "$dh_build" .
tests/install/hardening_test.sh "$deb" "$dh_build"
echo "== The upstream release alone, without debian/: its files, build and install"
tests/install/upstream_test.sh "build-pkg/tessarin_$upstream.orig.tar.xz" . build-upstream
echo "== The source package rebuilt: as a binNMU, as a new revision, with noopt"
tests/install/rebuild_test.sh "$dsc" "$deb" build-rebuild
# Installing and removing it for real changes the system for a moment, and
# the clean chroot needs root: only on CI's throw-away machine, as root,
# where tessarin is not installed.
if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; then
  tests/install/apt_roundtrip.sh "$deb"
  echo "== autopkgtest on this machine (null runner): the installed package loads a shipped pattern,"
  echo "   and without a display says it needs one"
  autopkgtest "$deb" "$dsc" -- null
  apt-get remove -y -qq tessarin >/dev/null
  echo "== The same package twice, from two clones (what is committed)"
  tests/install/reproducible_test.sh . build-repro
  echo "== The source package in a clean bookworm chroot, without network"
  rm -rf build-chroot  # made afresh once a run
  scripts/build-in-chroot.sh "$dsc"
else
  echo "(apt install and remove, autopkgtest, the reproducible builds and the clean chroot: only on CI, as root)"
fi

# The arm64 part adds arm64 to dpkg's architectures: on CI's throw-away
# machine, or when asked (TESSARIN_ARM64=1); TESSARIN_ARM64=0 leaves it out.
if [ "${TESSARIN_ARM64:-}" = 1 ] || { [ "${CI:-}" = true ] && [ "${TESSARIN_ARM64:-}" != 0 ]; }; then
  if [ "$(dpkg --print-architecture)" = amd64 ]; then
    scripts/test-arm64.sh
  else
    echo "(arm64 cross-build: only from amd64; this machine builds and tests $(dpkg --print-architecture) natively)"
  fi
else
  echo "(arm64 cross-build and its tests under emulation: with CI=true or TESSARIN_ARM64=1)"
fi

echo "== Release build, full suite"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build -j "$jobs"
# The window driven for two minutes, its memory, threads and files watched.
if [ "${CI:-}" = true ]; then
  echo "== Soak: two minutes of Start, Stop, paces, Set, paste, resize and the menu"
  scripts/soak.sh 2 build/app/tessarin
else
  echo "(the two-minute soak of the window: only on CI; scripts/soak.sh MINUTES runs it)"
fi
cd "$root"
ctest --test-dir build --output-on-failure -j "$jobs"
