#!/usr/bin/env bash
# Builds Tessarin's source package where Debian builds it: in a clean
# bookworm chroot made by mmdebstrap --variant=buildd from Debian's packages
# (build-essential and apt, then the package's Build-Depends), without
# network, as an ordinary user, with every test that needs no display.
# Leaves the binary packages and the build's log in build-chroot/out/.
#   scripts/build-in-chroot.sh [DSC]
# DSC defaults to the source package scripts/package.sh leaves in build-pkg/.
# The chroot (build-chroot/root) is made once and kept for later builds;
# delete build-chroot/ to make it afresh. Needs root (for the chroot and the
# namespace without network).
set -euo pipefail
cd "$(dirname "$0")/.."

[ "$(id -u)" = 0 ] || { echo "build-in-chroot.sh: needs root" >&2; exit 2; }
scripts/install-package-deps.sh
dsc=$(realpath "${1:-build-pkg/tessarin_$(dpkg-parsechangelog -S Version).dsc}")
[ -f "$dsc" ] || { echo "no source package $dsc (make it with scripts/package.sh)" >&2; exit 2; }
dir=$PWD/build-chroot
root=$dir/root
out=$dir/out
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
builder=4242  # an ordinary user's uid and gid, named nowhere in the chroot

if [ ! -e "$root/etc/os-release" ]; then
  echo "== Making the build chroot: mmdebstrap --variant=buildd bookworm, then the Build-Depends"
  rm -rf "$root"
  mkdir -p "$dir"
  start=$(date +%s)
  mirror=http://deb.debian.org/debian
  mmdebstrap --variant=buildd --quiet \
    --customize-hook="mkdir \"\$1/deps\"" \
    --customize-hook="copy-in debian/control /deps" \
    --customize-hook='chroot "$1" sh -c "cd /deps && mkdir debian && mv control debian/ && DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q ." >/dev/null' \
    --customize-hook='rm -rf "$1/deps"' \
    bookworm "$root" \
    "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
    "deb http://deb.debian.org/debian-security bookworm-security main"
  echo "(chroot made in $(($(date +%s) - start)) s, $(du -sh "$root" | cut -f1))"
fi

echo "== Building $(basename "$dsc") in the chroot, without network"
rm -rf "$root/build" "$out"
mkdir -p "$root/build" "$out"
dcmd cp "$dsc" "$root/build/"
chown -R "$builder:$builder" "$root/build"
start=$(date +%s)
# A mount namespace of its own for /proc and /dev, and a network namespace
# with nothing in it but a loopback that is down.
status=0
unshare --mount --net --fork sh -c '
  mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" &&
  exec chroot --userspec="$2:$2" "$1" env -i HOME=/build PATH=/usr/bin:/bin LANG=C.UTF-8 \
    sh -c "cd /build && dpkg-source -x *.dsc src && cd src && dpkg-buildpackage -us -uc -b -j$3"
' sh "$root" "$builder" "$jobs" >"$out/build.log" 2>&1 || status=$?
seconds=$(($(date +%s) - start))
cp "$root"/build/*.deb "$out/" 2>/dev/null || true
if [ "$status" != 0 ]; then
  tail -n 60 "$out/build.log"
  echo "the build in the chroot failed (log: $out/build.log)" >&2
  exit 1
fi
summary=$(grep -E 'tests passed, .* tests failed out of' "$out/build.log" || echo "no test summary")
echo "(built in the chroot in $seconds s on $jobs jobs; $summary)"
# CTest names the skipped tests but not why: the corpus tests say it.
if [ -x "$root/build/src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/tests/patterns/patterns_tests" ]; then
  unshare --net chroot --userspec="$builder:$builder" "$root" \
    "/build/src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/tests/patterns/patterns_tests" --gtest_filter='Corpus.*' |
    grep -A1 ': Skipped$' | grep -v -e ': Skipped$' -e '^--$' | sort | uniq -c | sed 's/^ */skipped: /'
fi
ls "$out"/*.deb
