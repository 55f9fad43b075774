# The Debian package, made by `cpack -G DEB` in the build folder from the same
# install, with the command in /usr/games. Its dependencies come from the
# program itself (dpkg-shlibdeps), so it names the SDL 1.2 runtime library the
# program was linked with.
set(CPACK_PACKAGE_NAME kolumo)
set(CPACK_PACKAGE_VENDOR "Kolumo developers")
set(CPACK_PACKAGE_CONTACT "${KOLUMO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memory card game: turn two cards at a time and find the pairs")
set(CPACK_PACKAGE_DESCRIPTION "Kolumo is a memory card game for a small Linux handheld with a 320 x 240
screen, joystick buttons and a touch screen. Turn two cards at a time: a
pair is removed, a mismatch turns back after a second. The score panel
counts the pairs left, your tries and the time; a cleared board is
congratulated and a new one of the same size is dealt. It runs on SDL 1.2
and just as well in a window on a desktop.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# the same modes whatever the umask of whoever packages
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# One package of the game and the command's games/ copy.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL game package_command)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOLUMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
