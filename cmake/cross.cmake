# Toolchain for a cross build of Kolumo with Debian's cross compilers
# (crossbuild-essential-<arch>) against a sysroot of the target architecture,
# the built programs run under qemu-user. scripts/cross-test sets both cache
# variables:
#   -DKOLUMO_CROSS_ARCH=ARCH -DKOLUMO_SYSROOT=/path/to/sysroot
# ARCH is Debian's name of one of the architectures in cmake/cpus.txt.

# try_compile projects read this file again and see only these variables.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOLUMO_CROSS_ARCH KOLUMO_SYSROOT)

# The architecture's triplet, processor and emulator from the one table of CPUs.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/cpus.txt" cpu_rows REGEX "^[^#]")
set(cpu_names "")
foreach(cpu_row IN LISTS cpu_rows)
  string(REGEX MATCHALL "[^ \t]+" cpu_fields "${cpu_row}")
  list(GET cpu_fields 0 cpu_name)
  list(APPEND cpu_names ${cpu_name})
  if(cpu_name STREQUAL "${KOLUMO_CROSS_ARCH}")
    list(GET cpu_fields 1 triplet)
    list(GET cpu_fields 2 processor)
    list(GET cpu_fields 3 qemu)
    list(GET cpu_fields 5 loader)
  endif()
endforeach()
if(NOT DEFINED triplet)
  list(JOIN cpu_names ", " cpu_names)
  message(FATAL_ERROR "KOLUMO_CROSS_ARCH must be one of ${cpu_names} (cmake/cpus.txt), not '${KOLUMO_CROSS_ARCH}'")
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
# runs under the emulator named here, started by the sysroot's loader with the
# sysroot's libraries. qemu's -L would instead look up every absolute path in
# the sysroot first wherever the sysroot has it, "/" included, so that a
# program that walks a path from "/" (as the settings file's saving does)
# would walk the sysroot's folders and miss the host's.
# The library folders include those that the sysroot's libraries name as
# their own search path (pulseaudio/, for libpulse), which the loader would
# look up on the host.
set(library_path "${KOLUMO_SYSROOT}/lib/${triplet}:${KOLUMO_SYSROOT}/usr/lib/${triplet}")
file(GLOB library_subfolders LIST_DIRECTORIES true "${KOLUMO_SYSROOT}/usr/lib/${triplet}/*")
foreach(folder IN LISTS library_subfolders)
  file(GLOB libraries "${folder}/lib*.so*")
  if(IS_DIRECTORY "${folder}" AND libraries)
    string(APPEND library_path ":${folder}")
  endif()
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} ${KOLUMO_SYSROOT}${loader} --library-path ${library_path})
