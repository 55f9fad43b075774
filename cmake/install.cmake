# What `cmake --install` puts under the prefix: the program, its pictures, the
# `kolumo` command that starts the program beside them, a desktop entry,
# AppStream metainfo, an icon, a manual page, the copyright file and the change
# log. The Debian package is made from the same install (package.cmake), with
# the command in games/ instead of bin/, where Debian keeps games' commands.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

set(KOLUMO_APP_ID org.kolumo.kolumo)
set(KOLUMO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KOLUMO_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kolumo)
set(KOLUMO_MAINTAINER "Kolumo developers <kolumo@kolumo.invalid>" CACHE STRING
  "Who publishes the package, as 'Name <address>': its Maintainer field and the change log's signature")
# Everything but the command belongs to the game; the command comes in two
# places, bin/ for the install and games/ for the package alone.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
find_program(KOLUMO_GZIP gzip REQUIRED)

install(TARGETS kolumo RUNTIME DESTINATION ${KOLUMO_PROGRAM_DIR})
# The program reads kolumo/gfx and kolumo/sfx below its working directory: the data folder's
# parent. The fonts' licence note goes into the copyright file instead, since
# documentation belongs in the documentation folder.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kolumo/gfx DESTINATION ${CMAKE_INSTALL_DATADIR}/kolumo
  PATTERN LICENSE-fonts.txt EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kolumo/sfx DESTINATION ${CMAKE_INSTALL_DATADIR}/kolumo)

# The command finds the program and the data relative to itself, so that the
# installed tree works under any prefix and from a package's staging folder.
function(kolumo_install_command folder component)
  set(command_dir ${CMAKE_INSTALL_PREFIX}/${folder})
  file(RELATIVE_PATH KOLUMO_BIN_TO_DATA ${command_dir} ${CMAKE_INSTALL_FULL_DATADIR})
  file(RELATIVE_PATH KOLUMO_BIN_TO_PROGRAM ${command_dir} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/kolumo/kolumo)
  set(command ${PROJECT_BINARY_DIR}/packaging/${component}/kolumo)
  configure_file(${KOLUMO_PACKAGING_DIR}/kolumo.in ${command} @ONLY)
  install(PROGRAMS ${command} DESTINATION ${folder} COMPONENT ${component} ${ARGN})
endfunction()
kolumo_install_command(${CMAKE_INSTALL_BINDIR} command)
kolumo_install_command(games package_command EXCLUDE_FROM_ALL)

kolumo_read_change_log(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_NAME} ${PROJECT_VERSION}
  "${KOLUMO_MAINTAINER}" KOLUMO_DEBIAN_CHANGELOG KOLUMO_METAINFO_RELEASES)
file(WRITE ${PROJECT_BINARY_DIR}/packaging/changelog "${KOLUMO_DEBIAN_CHANGELOG}")
# -n: no name or time in the header, so that the same log gives the same bytes
execute_process(COMMAND ${KOLUMO_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/packaging/changelog
  OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${KOLUMO_PACKAGING_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# AppStream 1.0 names the developer in <developer>, whose id is reverse-DNS
# as the component's; the versions before it know only <developer_name> (and
# call <developer> unknown), while 1.0 still reads the old element but calls it
# deprecated. The metainfo takes the form that the AppStream of the build
# machine reads; without one at hand, the current form.
set(KOLUMO_METAINFO_DEVELOPER "<developer id=\"org.kolumo\">
    <name>Kolumo developers</name>
  </developer>")
find_program(KOLUMO_APPSTREAMCLI appstreamcli)
if(KOLUMO_APPSTREAMCLI)
  execute_process(COMMAND ${KOLUMO_APPSTREAMCLI} --version OUTPUT_VARIABLE appstream_version)
  if(appstream_version MATCHES "version: ([0-9.]+)" AND CMAKE_MATCH_1 VERSION_LESS 1.0)
    set(KOLUMO_METAINFO_DEVELOPER "<developer_name>Kolumo developers</developer_name>")
  endif()
endif()
set(metainfo ${PROJECT_BINARY_DIR}/packaging/${KOLUMO_APP_ID}.metainfo.xml)
configure_file(${KOLUMO_PACKAGING_DIR}/${KOLUMO_APP_ID}.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KOLUMO_PACKAGING_DIR}/${KOLUMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KOLUMO_PACKAGING_DIR}/${KOLUMO_APP_ID}.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

# What needs the prefix, known only while installing (`cmake --install
# --prefix` and CPack choose it then): the manual, which names the data folder
# by its installed path, and a stripped program's last unneeded sections.
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_time.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/install_time.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/packaging/install_time.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
