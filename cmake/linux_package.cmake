# The Linux release (bash scripts/package.sh, or cpack in a Release build):
# a Debian package and a .tar.gz, each with the program, its manual page, its
# menu entry, its AppStream metadata, its icon in the hicolor theme at 16, 32
# and 48 pixels, the README for its users, the changelog, the licence and its
# machine-readable copyright. The version is the project's.
include(GNUInstallDirs)
# Packing needs the program and the files below only (scripts/build.sh --linux-only
# builds them), not the benchmarks that share the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(HICOLOR_DIR ${CMAKE_BINARY_DIR}/hicolor)
add_custom_command(
  OUTPUT ${HICOLOR_DIR}/16x16/apps/tintova.png ${HICOLOR_DIR}/32x32/apps/tintova.png
         ${HICOLOR_DIR}/48x48/apps/tintova.png
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_resources.py --hicolor ${HICOLOR_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_resources.py
  COMMENT "Drawing the icon for the hicolor theme")

# The package's maintainer: the project's address, not a person's.
set(TINTOVA_MAINTAINER "Tintova developers <tintova@users.noreply.github.com>")

# The manual page and the changelog, gzipped as Debian wants them (-n: no
# name or time stamp in the header, so that a build of the same sources gives
# the same bytes).
set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/package-files)
find_program(GZIP gzip REQUIRED)
configure_file(packaging/linux/tintova.1 ${PACKAGE_DIR}/tintova.1 @ONLY)
add_custom_command(
  OUTPUT ${PACKAGE_DIR}/tintova.1.gz
  COMMAND ${GZIP} -9nkf ${PACKAGE_DIR}/tintova.1
  DEPENDS ${PACKAGE_DIR}/tintova.1
  COMMENT "Compressing the manual page")
# The changelog: CHANGELOG.md's releases in the format Debian reads from a
# package of its own making (a native package, its version the project's).
add_custom_command(
  OUTPUT ${PACKAGE_DIR}/changelog.gz
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/debian_changelog.py
          ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} ${TINTOVA_MAINTAINER}
          ${PACKAGE_DIR}/changelog
  COMMAND ${GZIP} -9nf ${PACKAGE_DIR}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/tools/debian_changelog.py
  COMMENT "Writing the Debian changelog"
  VERBATIM)
# The copyright in Debian's machine-readable form, its licence text LICENSE's.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE LICENSE_FILE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
if(NOT LICENSE_FILE MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\" followed by the licence")
endif()
set(COPYRIGHT_HOLDER ${CMAKE_MATCH_1})
# Paragraphs of a field: each line indented by one space, an empty line as " .".
string(REPLACE "\n\n" "\n.\n" LICENSE_TEXT " ${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " LICENSE_TEXT "${LICENSE_TEXT}")
configure_file(packaging/linux/copyright.in ${PACKAGE_DIR}/copyright @ONLY)

# What the packages hold besides the program (scripts/build.sh --linux-only builds it).
add_custom_target(tintova_package_files ALL DEPENDS ${HICOLOR_DIR}/48x48/apps/tintova.png
                                                    ${PACKAGE_DIR}/tintova.1.gz ${PACKAGE_DIR}/changelog.gz)

install(TARGETS tintova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT release)
install(FILES packaging/linux/tintova.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT release)
install(DIRECTORY ${HICOLOR_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        COMPONENT release)
install(FILES packaging/linux/io.github.tintova.tintova.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT release)
install(FILES ${PACKAGE_DIR}/tintova.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT release)
install(FILES packaging/linux/README ${PACKAGE_DIR}/changelog.gz ${PACKAGE_DIR}/copyright LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT release)

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME tintova)
set(CPACK_PACKAGE_VENDOR "the Tintova developers")
set(CPACK_PACKAGE_CONTACT ${TINTOVA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tiny, fast screen colour picker for X11 desktops")
# Lines of at most 80 characters, as the Debian package's description wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "One small window with a magnifier, a swatch and the colour as RRGGBB and
as decimal R, G, B. Drag from the swatch to pick any pixel of the screen;
a click on the hex value copies #RRGGBB.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tintova)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links, as dpkg-shlibdeps finds them, and
# FreeType and fontconfig, which it loads only when a face is not one of
# Wine's bitmap faces (dpkg-shlibdeps does not see libraries loaded so).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfreetype6 (>= 2.4.10), libfontconfig1 (>= 2.12.6)")
# Wine's free Tahoma and "MS Sans Serif": with them the text looks as on Windows;
# without them it falls back to the desktop's fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
# The archive: tintova-<version>-linux-<machine>.tar.gz (the Debian package keeps its own name).
set(CPACK_PACKAGE_FILE_NAME tintova-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};tintova;release;/")
include(CPack)
