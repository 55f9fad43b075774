# Toolchain for a cross build of Kolumo with Debian's cross compilers
# (crossbuild-essential-<arch>) against a sysroot of the target architecture,
# the built programs run under qemu-user. scripts/cross-test sets both cache
# variables:
#   -DKOLUMO_CROSS_ARCH=s390x|armhf|armel|arm64 -DKOLUMO_SYSROOT=/path/to/sysroot

# try_compile projects read this file again and see only these variables.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOLUMO_CROSS_ARCH KOLUMO_SYSROOT)

if(KOLUMO_CROSS_ARCH STREQUAL "s390x")
  set(triplet s390x-linux-gnu)
  set(processor s390x)
  set(qemu qemu-s390x-static)
  set(loader ld64.so.1)
elseif(KOLUMO_CROSS_ARCH STREQUAL "armhf")
  set(triplet arm-linux-gnueabihf)
  set(processor arm)
  set(qemu qemu-arm-static)
  set(loader ld-linux-armhf.so.3)
elseif(KOLUMO_CROSS_ARCH STREQUAL "armel")
  set(triplet arm-linux-gnueabi)
  set(processor arm)
  set(qemu qemu-arm-static)
  set(loader ld-linux.so.3)
elseif(KOLUMO_CROSS_ARCH STREQUAL "arm64")
  set(triplet aarch64-linux-gnu)
  set(processor aarch64)
  set(qemu qemu-aarch64-static)
  set(loader ld-linux-aarch64.so.1)
else()
  message(FATAL_ERROR "KOLUMO_CROSS_ARCH must be s390x, armhf, armel or arm64, not '${KOLUMO_CROSS_ARCH}'")
endif()
if(NOT IS_DIRECTORY "${KOLUMO_SYSROOT}/usr/lib/${triplet}")
  message(FATAL_ERROR "KOLUMO_SYSROOT '${KOLUMO_SYSROOT}' holds no ${KOLUMO_CROSS_ARCH} libraries")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_SYSROOT ${KOLUMO_SYSROOT})

# Libraries, headers and CMake packages from the sysroot only; tools from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's pkg-config, reading the target's .pc files with paths into the sysroot.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${KOLUMO_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${KOLUMO_SYSROOT}/usr/lib/${triplet}/pkgconfig:${KOLUMO_SYSROOT}/usr/share/pkgconfig")

# Every target program (tests, test discovery, the game started by its tests)
# runs under the emulator named here, with the sysroot's loader and libraries.
# The loader is started by its path and handed the program, rather than the
# emulator told the sysroot with -L: -L maps every absolute path that exists
# in the sysroot into it, "/" and "/tmp" among them, and a program that walks
# a path one name at a time from "/" (the settings file's) would walk the
# sysroot instead of the machine.
set(library_path "${KOLUMO_SYSROOT}/lib/${triplet}:${KOLUMO_SYSROOT}/usr/lib/${triplet}")
string(APPEND library_path ":${KOLUMO_SYSROOT}/usr/lib/${triplet}/pulseaudio")
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} ${KOLUMO_SYSROOT}/lib/${loader} --library-path
    ${library_path})
