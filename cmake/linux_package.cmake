# The Linux release (bash scripts/package.sh, or cpack in a Release build):
# a Debian package and a .tar.gz, each with the program, its menu entry, its
# icon in the hicolor theme at 16, 32 and 48 pixels, the README for its users
# and the licence. The version is the project's.
include(GNUInstallDirs)
# Packing needs the program and its icons only (scripts/build.sh --linux-only
# builds them), not the benchmarks that share the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(HICOLOR_DIR ${CMAKE_BINARY_DIR}/hicolor)
add_custom_command(
  OUTPUT ${HICOLOR_DIR}/16x16/apps/tintova.png ${HICOLOR_DIR}/32x32/apps/tintova.png
         ${HICOLOR_DIR}/48x48/apps/tintova.png
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_resources.py --hicolor ${HICOLOR_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_resources.py
  COMMENT "Drawing the icon for the hicolor theme")
add_custom_target(tintova_hicolor ALL DEPENDS ${HICOLOR_DIR}/48x48/apps/tintova.png)

install(TARGETS tintova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT release)
install(FILES packaging/linux/tintova.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT release)
install(DIRECTORY ${HICOLOR_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        COMPONENT release)
install(FILES packaging/linux/README LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT release)

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME tintova)
set(CPACK_PACKAGE_VENDOR "the Tintova developers")
set(CPACK_PACKAGE_CONTACT "the Tintova developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tiny, fast screen colour picker for X11 desktops")
set(CPACK_PACKAGE_DESCRIPTION
    "One small window with a magnifier, a swatch and the colour as RRGGBB and as decimal\
 R, G, B. Drag from the swatch to pick any pixel of the screen; a click on the hex\
 value copies #RRGGBB.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tintova)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Wine's free Tahoma and "MS Sans Serif": with them the text looks as on Windows;
# without them it falls back to the desktop's fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
# The archive: tintova-<version>-linux-<machine>.tar.gz (the Debian package keeps its own name).
set(CPACK_PACKAGE_FILE_NAME tintova-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};tintova;release;/")
include(CPack)
