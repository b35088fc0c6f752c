# Installing and packaging: the manual page beside the program, and a Debian
# package built with `cpack -G DEB` from the same install rules.
include(GNUInstallDirs)
install(FILES ${CMAKE_SOURCE_DIR}/man/korvalen.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VENDOR "The Korvalen Developers")
set(CPACK_PACKAGE_CONTACT "The Korvalen Developers <korvalen@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copies chosen settings from one flight mode file into many")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Korvalen copies chosen parameter groups (radios, weather, realism, sensitivities,\n"
    "display switches) from a source flight mode file into any number of target mode\n"
    "files, driven by a template. It runs as a batch filter or as a full-screen menu.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies (libc, libstdc++, ncursesw) come from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packaged program carries no symbols, as Debian ships its programs.
set(CPACK_STRIP_FILES ON)
include(CPack)
