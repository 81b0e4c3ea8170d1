# Cross build for 64-bit Arm Linux (the phone build) with Debian's cross toolchain and its multiarch arm64
# libraries (dpkg --add-architecture arm64; scripts/test-arm64.sh installs both). The build-time tools come from a
# native build (GLAMORA_HOST_TOOLS), so the assets are the native build's, byte for byte.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Debian keeps the arm64 CMake packages and libraries in the multiarch folders of the system root, not under the
# cross toolchain's root: search both.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Tests and test discovery run the arm64 binaries in the user-mode emulator. No -L or QEMU_LD_PREFIX: the binaries'
# loader is the multiarch one, and pointing the emulator at the cross root makes threaded programs spin.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
