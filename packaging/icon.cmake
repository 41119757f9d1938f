# The icon has one source, an SVG. The usual hicolor sizes are rendered from
# it at build time; the window compiles the same pictures into its resources
# and the desktop gets them installed, so both always show the same glider.
set(TESSARIN_ICON_SIZES 16 22 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# Renders SVG at every size, adds the pictures to TARGET's resources under
# :/tessarin/icons/NxN.png, and installs the SVG and the pictures into the
# hicolor theme under the application id.
function(tessarin_add_icon target svg)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(pngs)
  foreach(size IN LISTS TESSARIN_ICON_SIZES)
    set(png ${dir}/${size}x${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Rendering the ${size} px icon"
      VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME ${TESSARIN_APP_ID}.png)
  endforeach()
  # rcc's first format records no modification times, so the program's bytes
  # do not depend on when it was built (or on a changelog's date).
  qt_add_resources(${target} tessarin PREFIX /tessarin/icons BASE ${dir} FILES ${pngs}
    OPTIONS --format-version 1)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${TESSARIN_APP_ID}.svg)
endfunction()
