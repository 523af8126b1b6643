# Cross build for arm64 (Raspberry Pi 4/5 and other 64-bit ARM boards on Debian 12) with Debian's
# own parts: crossbuild-essential-arm64 and the :arm64 development packages beside the native ones
# (dpkg --add-architecture arm64). scripts/setup installs them; scripts/package-arm64 uses this file.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.toolchain.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps the arm64 libraries in /usr/lib/aarch64-linux-gnu of the same root, so there is
# no sysroot; the architecture above steers find_library and find_package there.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Qt's code generators (moc, rcc) are the build machine's own.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH OUTPUT_VARIABLE painel_build_multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(QT_HOST_PATH /usr CACHE PATH "Where the build machine's Qt tools are")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${painel_build_multiarch}/cmake CACHE PATH "The build machine's Qt CMake files")

# Tests and test discovery run the arm64 programs under user-mode emulation.
find_program(PAINEL_ARM64_EMULATOR qemu-aarch64-static)
if(PAINEL_ARM64_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAINEL_ARM64_EMULATOR})
endif()
