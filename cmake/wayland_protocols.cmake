# Client code of the Wayland protocols that the Wayland backend speaks,
# generated at build time by wayland-scanner from the protocol files that
# Debian's wayland-protocols installs (stable, staging and unstable) and from
# the wlr protocol files carried in src/platform/wayland/protocols. The library
# `wayland_protocols` holds the interfaces; its headers lie in
# generated/wayland/ of the build ("<name>-client-protocol.h").
#
#   tintova_wayland_protocols(TARGET XML_FILE ...)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
pkg_check_modules(WAYLAND_PROTOCOLS wayland-protocols)
find_program(WAYLAND_SCANNER wayland-scanner)

function(tintova_wayland_protocols target)
  set(out_dir ${CMAKE_BINARY_DIR}/generated/wayland)
  file(MAKE_DIRECTORY ${out_dir})
  set(sources)
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    set(header ${out_dir}/${name}-client-protocol.h)
    set(code ${out_dir}/${name}-protocol.c)
    add_custom_command(
      OUTPUT ${header} ${code}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml}
      COMMENT "Generating the client code of ${name}")
    list(APPEND sources ${header} ${code})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${out_dir})
  target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()

if(NOT WAYLAND_CLIENT_FOUND OR NOT WAYLAND_PROTOCOLS_FOUND OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "libwayland-dev, wayland-protocols or wayland-scanner is missing "
                      "(Debian: libwayland-dev wayland-protocols libwayland-bin)")
endif()
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
set(WLR_PROTOCOLS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/wayland/protocols)
tintova_wayland_protocols(
  wayland_protocols
  ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml
  ${WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml
  ${WAYLAND_PROTOCOLS_DIR}/staging/fractional-scale/fractional-scale-v1.xml
  ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml
  ${WAYLAND_PROTOCOLS_DIR}/unstable/relative-pointer/relative-pointer-unstable-v1.xml
  ${WLR_PROTOCOLS_DIR}/wlr-layer-shell-unstable-v1.xml
  ${WLR_PROTOCOLS_DIR}/wlr-screencopy-unstable-v1.xml
  ${WLR_PROTOCOLS_DIR}/wlr-virtual-pointer-unstable-v1.xml)
