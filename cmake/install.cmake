# What `cmake --install` puts under the prefix: the program, its pictures, the
# `kolumo` command that starts the program beside them, a desktop entry,
# AppStream metainfo, an icon and a manual page. The Debian package is made
# from the same install (package.cmake).
include(GNUInstallDirs)

set(KOLUMO_APP_ID org.kolumo.kolumo)
set(KOLUMO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KOLUMO_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kolumo)

install(TARGETS kolumo RUNTIME DESTINATION ${KOLUMO_PROGRAM_DIR})
# The program reads kolumo/gfx below its working directory: the data folder's parent.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kolumo/gfx DESTINATION ${CMAKE_INSTALL_DATADIR}/kolumo)

# The command finds the program and the data relative to itself, so that the
# installed tree works under any prefix and from a package's staging folder.
file(RELATIVE_PATH KOLUMO_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
file(RELATIVE_PATH KOLUMO_BIN_TO_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LIBEXECDIR}/kolumo/kolumo)
configure_file(${KOLUMO_PACKAGING_DIR}/kolumo.in ${PROJECT_BINARY_DIR}/packaging/kolumo @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/kolumo DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${KOLUMO_PACKAGING_DIR}/${KOLUMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KOLUMO_PACKAGING_DIR}/${KOLUMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KOLUMO_PACKAGING_DIR}/${KOLUMO_APP_ID}.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

# The manual names the data folder by its installed path, known only while
# installing: `cmake --install --prefix` and CPack choose the prefix then.
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_manual.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/install_manual.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/packaging/install_manual.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
