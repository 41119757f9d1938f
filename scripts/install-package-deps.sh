#!/usr/bin/env bash
# Installs the Debian tools that make and check Tessarin's Debian package:
# dpkg-buildpackage with debhelper, hardening-check (devscripts), lintian,
# mmdebstrap for the clean build chroot, and autopkgtest. Does nothing when
# all is there.
set -euo pipefail

packages=(dpkg-dev debhelper devscripts fakeroot lintian mmdebstrap autopkgtest)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
