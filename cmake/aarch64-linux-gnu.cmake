# Cross-builds Tessarin for 64-bit ARM on an x86-64 Debian machine:
#   cmake -S . -B build-arm64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
# with Debian's cross compiler (g++-aarch64-linux-gnu) and the arm64 -dev
# packages of Debian's multiarch (qt6-base-dev:arm64 and the rest; see
# scripts/install-arm64-deps.sh). Qt's host tools (moc, rcc, uic) are the
# machine's own: Debian's arm64 Qt names /usr/lib/qt6/libexec, which the
# amd64 qt6-base-dev-tools fills. What it builds runs under qemu-user-static,
# which CTest and test discovery use by themselves.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps both architectures' libraries under /usr, in lib/<triplet>.
# Programs come from the host; libraries, headers and CMake packages are
# looked up under /usr too, where CMAKE_LIBRARY_ARCHITECTURE picks the arm64
# ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

find_program(TESSARIN_QEMU_AARCH64 qemu-aarch64-static qemu-aarch64)
if(TESSARIN_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSARIN_QEMU_AARCH64})
endif()
