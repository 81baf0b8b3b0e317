# Install rules and the Debian package: `make package` runs CPack (DEB) on them and writes
# dist/tarvik_VERSION_amd64.deb. The package's identity (maintainer, homepage, section,
# description, the reverse-DNS id) is set in CMakeLists.txt before this file is included.
# Only on Linux: the Windows zip is made from the cross-build by packaging/windows-zip.sh.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
include(GNUInstallDirs)

set(TARVIK_PACKAGING_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(TARVIK_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${TARVIK_PACKAGING_OUT})
string(REGEX REPLACE "^.*<(.*)>$" "\\1" TARVIK_CONTACT_EMAIL "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")

# The manual pages: both share the sections on the game's files and on the messages. The
# lists of causes are docs/reference.md's own tables, turned into roff by packaging/man/readme-causes.
include(${TARVIK_PACKAGING_SOURCE}/man/causes.cmake)
foreach(part game-files)
  set(file ${TARVIK_PACKAGING_SOURCE}/man/${part}.roff)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  string(STRIP "${text}" text)
  string(MAKE_C_IDENTIFIER "${part}" name)
  string(TOUPPER "TARVIK_MAN_${name}" name)
  set(${name} "${text}")
endforeach()

# The copyright file (Debian's machine-readable form) holds LICENSE: its copyright line,
# then its text indented by one space, with " ." for an empty line.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\" followed by the text")
endif()
set(TARVIK_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" license)
string(REPLACE "\n" "\n " license " ${license}")
string(REPLACE "\n \n" "\n .\n" TARVIK_LICENSE_TEXT "${license}")
configure_file(${TARVIK_PACKAGING_SOURCE}/copyright.in ${TARVIK_PACKAGING_OUT}/copyright @ONLY)

# Manual pages and the changelog are installed compressed, as gzip -9 without a name or
# time stamp, so that the same sources give the same bytes.
set(compressed)
macro(tarvik_compress source name)
  add_custom_command(OUTPUT ${TARVIK_PACKAGING_OUT}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TARVIK_PACKAGING_OUT}/gz/${name}
    COMMAND gzip -9nf ${TARVIK_PACKAGING_OUT}/gz/${name}
    COMMAND ${CMAKE_COMMAND} -E rename ${TARVIK_PACKAGING_OUT}/gz/${name}.gz ${TARVIK_PACKAGING_OUT}/${name}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND compressed ${TARVIK_PACKAGING_OUT}/${name}.gz)
endmacro()
file(MAKE_DIRECTORY ${TARVIK_PACKAGING_OUT}/gz)

set(programs)
if(TARGET tarvik-report)
  list(APPEND programs tarvik-report)
endif()
if(TARGET tarvik)
  list(APPEND programs tarvik)
endif()
# tarvik-report's synopsis is made at build time from the command's usage table, the
# table its --help is made from, by tarvik-report-manual (cli/manual_page.cpp).
if(TARGET tarvik-report)
  add_executable(tarvik-report-manual cli/manual_page.cpp)
  target_link_libraries(tarvik-report-manual PRIVATE tarvik_cli)
  set_target_properties(tarvik-report-manual PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TARVIK_PACKAGING_OUT})
  configure_file(${TARVIK_PACKAGING_SOURCE}/man/tarvik-report.1.in ${TARVIK_PACKAGING_OUT}/tarvik-report.1.configured
    @ONLY)
  add_custom_command(OUTPUT ${TARVIK_PACKAGING_OUT}/tarvik-report.1
    COMMAND tarvik-report-manual ${TARVIK_PACKAGING_OUT}/tarvik-report.1.configured ${TARVIK_PACKAGING_OUT}/tarvik-report.1
    DEPENDS tarvik-report-manual ${TARVIK_PACKAGING_OUT}/tarvik-report.1.configured
    VERBATIM)
endif()
foreach(program ${programs})
  if(NOT program STREQUAL "tarvik-report")
    configure_file(${TARVIK_PACKAGING_SOURCE}/man/${program}.1.in ${TARVIK_PACKAGING_OUT}/${program}.1 @ONLY)
  endif()
  tarvik_compress(${TARVIK_PACKAGING_OUT}/${program}.1 ${program}.1)
  install(FILES ${TARVIK_PACKAGING_OUT}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
tarvik_compress(${TARVIK_PACKAGING_SOURCE}/changelog changelog)
add_custom_target(tarvik_packaging_files ALL DEPENDS ${compressed})

if(programs)
  install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${TARVIK_PACKAGING_OUT}/copyright ${TARVIK_PACKAGING_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What lintian is told, with the reasons measured (the file says them), whatever the link.
install(FILES ${TARVIK_PACKAGING_SOURCE}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarvik)

# The window's menu entry, icon and AppStream metainfo, all named by the reverse-DNS id.
if(TARGET tarvik)
  configure_file(${TARVIK_PACKAGING_SOURCE}/tarvik.desktop.in
    ${TARVIK_PACKAGING_OUT}/${TARVIK_APP_ID}.desktop @ONLY)
  configure_file(${TARVIK_PACKAGING_SOURCE}/tarvik.metainfo.xml.in
    ${TARVIK_PACKAGING_OUT}/${TARVIK_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${TARVIK_PACKAGING_OUT}/${TARVIK_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TARVIK_PACKAGING_OUT}/${TARVIK_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  set(icons ${CMAKE_CURRENT_SOURCE_DIR}/data/icons)
  install(FILES ${icons}/tarvik.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TARVIK_APP_ID}.svg)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${icons}/tarvik-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TARVIK_APP_ID}.png)
  endforeach()
endif()

# Every folder of the package 0755 whatever the umask of the one who builds, the
# programs without the compiler's .comment section, every time SOURCE_DATE_EPOCH's.
set(CPACK_PRE_BUILD_SCRIPTS ${TARVIK_PACKAGING_SOURCE}/staged-files.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "Tarvik developers")
set(CPACK_PACKAGE_VERSION ${TARVIK_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are read from the programs (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_CURRENT_SOURCE_DIR}/dist)
include(CPack)
