#!/usr/bin/env bash
# Installs what cross-building Tessarin for arm64 and testing it under
# emulation need on an x86-64 Debian machine: the arm64 cross compiler,
# qemu-user-static, SIMDe, and the arm64 builds of the libraries (Qt 6,
# OpenGL's headers, GoogleTest, OpenMP's runtime) from Debian's multiarch.
# That adds arm64 to dpkg's architectures, a lasting change to the machine's
# package setup: apt then fetches arm64 package lists as well, and installs
# arm64 packages beside the amd64 ones (upgrading an amd64 library where its
# arm64 twin must have the same version). Does nothing when all is there.
set -euo pipefail

host_packages=(g++-aarch64-linux-gnu qemu-user-static libsimde-dev dpkg-dev)
arm64_packages=(qt6-base-dev libgl-dev libgtest-dev libgmock-dev libgomp1)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${host_packages[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${arm64_packages[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding arm64 to dpkg's architectures"
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
echo "Installing missing packages: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
