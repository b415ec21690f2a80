# Builds for arm64 Linux with Debian's cross compiler (g++-aarch64-linux-gnu)
# and runs what the build runs (test discovery, the tests) under qemu-user:
# scripts/build-arm64, scripts/test-arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(zolma_arm64_libraries /usr/aarch64-linux-gnu)
# The programs run with Debian's arm64 libraries (libc6:arm64 and
# libstdc++6:arm64, multiarch), found where a Raspberry Pi has them: under
# qemu-user 7.2 a forked child of a program started with the cross
# compiler's copies (-L /usr/aarch64-linux-gnu) hangs before it runs.
find_program(zolma_qemu_aarch64 qemu-aarch64)
if(zolma_qemu_aarch64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${zolma_qemu_aarch64} -L /)
endif()

# Libraries and headers for arm64 only: the cross compiler's, Debian's
# multiarch ones (/usr/lib/aarch64-linux-gnu) and the prefixes given in
# CMAKE_PREFIX_PATH (GoogleTest built for arm64); programs are the host's.
set(CMAKE_FIND_ROOT_PATH ${zolma_arm64_libraries})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The Debian package of this build is for arm64, whatever machine builds it.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
