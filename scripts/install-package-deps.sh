#!/usr/bin/env bash
# Installs the Debian tools that make and check Tessarin's Debian package:
# dpkg-buildpackage with debhelper, hardening-check (devscripts), lintian,
# mmdebstrap for the clean build chroot, and autopkgtest. Does nothing when
# all is there.
set -euo pipefail

packages=(dpkg-dev debhelper devscripts fakeroot lintian mmdebstrap autopkgtest)

"$(dirname "$0")/apt-install.sh" "${packages[@]}"
