# Run at install time (see CMakeLists.txt here): writes the menu entry, the
# manual page and the package's documents for CMAKE_INSTALL_PREFIX as it is
# now, and installs them. file(INSTALL) honours DESTDIR and the manifest.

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

# Debian keeps manual pages and changelogs compressed, without a time stamp.
function(install_gzipped from to_dir as)
  execute_process(COMMAND gzip -9n -c "${from}" OUTPUT_FILE "${out}/${as}" COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL "${out}/${as}" DESTINATION "${to_dir}")
endfunction()

configure_file("${src}/tessarin.6.in" "${out}/tessarin.6" @ONLY)
install_gzipped("${out}/tessarin.6" "${TESSARIN_FULL_MANDIR}/man6" tessarin.6.gz)

if(TESSARIN_INSTALL_DOCS)
  set(docdir "${TESSARIN_FULL_DATADIR}/doc/tessarin")
  file(INSTALL "${TESSARIN_DEBIAN_SOURCE}/copyright" DESTINATION "${docdir}")
  install_gzipped("${TESSARIN_DEBIAN_SOURCE}/changelog" "${docdir}" changelog.gz)
endif()
