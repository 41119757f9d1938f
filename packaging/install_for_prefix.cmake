# Run at install time (see CMakeLists.txt here): writes the menu entry and
# the manual page for CMAKE_INSTALL_PREFIX as it is now, and installs them
# with the README and the licence. file(INSTALL) honours DESTDIR and the manifest.

foreach(dir BINDIR DATADIR MANDIR)
  cmake_path(ABSOLUTE_PATH TESSARIN_${dir} BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
    NORMALIZE OUTPUT_VARIABLE TESSARIN_FULL_${dir})
endforeach()
set(TESSARIN_LIBRARY_PARENT "${TESSARIN_FULL_DATADIR}/tessarin")
set(src "${TESSARIN_PACKAGING_SOURCE}")
set(out "${TESSARIN_PACKAGING_BINARY}")
file(MAKE_DIRECTORY "${out}")

configure_file("${src}/tessarin.desktop.in" "${out}/${TESSARIN_APP_ID}.desktop" @ONLY)
file(INSTALL "${out}/${TESSARIN_APP_ID}.desktop" DESTINATION "${TESSARIN_FULL_DATADIR}/applications")

# Manual pages and documents of some size are kept compressed, without a
# time stamp (as Debian keeps them, so its tools leave them as they are).
function(install_gzipped from to_dir as)
  execute_process(COMMAND gzip -9n -c "${from}" OUTPUT_FILE "${out}/${as}" COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL "${out}/${as}" DESTINATION "${to_dir}")
endfunction()

# The manual page names the README where this install puts it.
set(docdir "${TESSARIN_FULL_DATADIR}/doc/tessarin")
set(TESSARIN_README_PATH "${docdir}/README.md.gz")
configure_file("${src}/tessarin.6.in" "${out}/tessarin.6" @ONLY)
install_gzipped("${out}/tessarin.6" "${TESSARIN_FULL_MANDIR}/man6" tessarin.6.gz)
install_gzipped("${TESSARIN_README}" "${docdir}" README.md.gz)
if(TESSARIN_INSTALL_LICENSE)
  file(INSTALL "${TESSARIN_LICENSE}" DESTINATION "${docdir}")
endif()
