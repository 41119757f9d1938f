#!/usr/bin/env bash
# Installs the package with apt as a user does, checks that the program is
# there and finds its libraries, removes it with apt, and checks that the
# system is as it was: the same packages in the same states, the same files
# and directories under /usr, /etc and dpkg's database, and the same bytes in
# the menu and icon folders whose caches the package's triggers rebuild.
# Needs root and a system where tessarin is not installed.
#   apt_roundtrip.sh DEB
set -euo pipefail

deb=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

[ "$(id -u)" = 0 ] || fail "installing a package needs root"
installed() { dpkg-query -W -f='${db:Status-Abbrev}' tessarin 2>/dev/null | grep -q '^.i'; }
installed && fail "tessarin is installed already; remove it first"

work=$(mktemp -d)
trap 'installed && apt-get remove -y -qq tessarin >/dev/null 2>&1; rm -rf "$work"' EXIT

snapshot() {
  dpkg-query -W -f='${Package}:${Architecture} ${Version} ${db:Status-Abbrev}\n' | LC_ALL=C sort
  apt-mark showauto | sed 's/^/auto /' | LC_ALL=C sort
  find /usr /etc /var/lib/dpkg/info -xdev | LC_ALL=C sort
  find /usr/share/applications /usr/share/icons/hicolor /usr/share/metainfo -xdev -type f \
    -exec md5sum {} + 2>/dev/null | LC_ALL=C sort -k 2
}

snapshot >"$work/before"
DEBIAN_FRONTEND=noninteractive apt install -y -q "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "apt install $deb"; }
installed || fail "apt install left tessarin uninstalled"
program=$(dpkg -L tessarin | grep -x '/usr/games/tessarin\|/usr/bin/tessarin')
[ -x "$program" ] || fail "no program in the package's file list"
! ldd "$program" | grep -q 'not found' || fail "libraries missing: $(ldd "$program" | grep 'not found')"
[ -d /usr/share/tessarin/cells ] || fail "no pattern library in /usr/share/tessarin"
note "apt install: $program, its libraries found, the library in /usr/share/tessarin"

DEBIAN_FRONTEND=noninteractive apt remove -y -q tessarin >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log"; fail "apt remove tessarin"; }
snapshot >"$work/after"
diff "$work/before" "$work/after" || fail "apt remove left the system changed (> is after)"
note "apt remove: packages, files and caches as before"
