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
install(CODE "
  set(data_parent \"${CMAKE_INSTALL_DATADIR}\")
  if(NOT IS_ABSOLUTE \"\${data_parent}\")
    set(data_parent \"\${CMAKE_INSTALL_PREFIX}/\${data_parent}\")
  endif()
  set(KOLUMO_DATA_PARENT \"\${data_parent}\")
  set(KOLUMO_DATA_DIR \"\${data_parent}/kolumo\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  # a folder of each prefix's own: installs into two prefixes may run at once
  string(MD5 prefix_tag \"\${CMAKE_INSTALL_PREFIX}\")
  set(page_dir \"${PROJECT_BINARY_DIR}/packaging/man-\${prefix_tag}\")
  configure_file(\"${KOLUMO_PACKAGING_DIR}/kolumo.6.in\" \"\${page_dir}/kolumo.6\" @ONLY)
  set(man_dir \"${CMAKE_INSTALL_MANDIR}/man6\")
  if(NOT IS_ABSOLUTE \"\${man_dir}\")
    set(man_dir \"\${CMAKE_INSTALL_PREFIX}/\${man_dir}\")
  endif()
  file(INSTALL DESTINATION \"\${man_dir}\" TYPE FILE FILES \"\${page_dir}/kolumo.6\")
  file(REMOVE_RECURSE \"\${page_dir}\")
")

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
