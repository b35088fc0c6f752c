# Installing and packaging: the program's manual page, licence, changelog
# and shell completion beside it, and a Debian package built with
# `cpack -G DEB` from the same install rules. Manual page and changelog are
# installed gzipped (-9n: the most compression, no name or time stamp), as
# Debian ships them.
include(GNUInstallDirs)

set(KORVALEN_MAINTAINER "The Korvalen Developers <korvalen@example.org>" CACHE STRING
    "The Debian package's maintainer, name and mail address")

find_program(KORVALEN_GZIP gzip REQUIRED)
set(korvalen_doc ${CMAKE_BINARY_DIR}/doc)

# The gzipped copy of a source file, made at build time as `gzipped`.
function(korvalen_gzipped source gzipped)
  get_filename_component(plain ${gzipped} NAME_WLE)
  add_custom_command(OUTPUT ${korvalen_doc}/${gzipped}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${korvalen_doc}/${plain}
    COMMAND ${KORVALEN_GZIP} -9nf ${korvalen_doc}/${plain}
    DEPENDS ${source} VERBATIM)
endfunction()
korvalen_gzipped(${CMAKE_SOURCE_DIR}/man/korvalen.1 korvalen.1.gz)
korvalen_gzipped(${CMAKE_SOURCE_DIR}/CHANGELOG changelog.gz)
add_custom_target(korvalen_docs ALL DEPENDS ${korvalen_doc}/korvalen.1.gz ${korvalen_doc}/changelog.gz)

# The machine-readable copyright file, its licence text taken from LICENSE
# (indented one space, empty lines as " .").
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" grant)
string(SUBSTRING "${licence}" ${grant} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(CONFIGURE OUTPUT ${korvalen_doc}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: korvalen
Upstream-Contact: @KORVALEN_MAINTAINER@

Files: *
Copyright: 2026 The Korvalen Developers
License: Expat
 @licence@
")

install(FILES ${korvalen_doc}/korvalen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${korvalen_doc}/copyright ${korvalen_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The browser edition, one HTML file, where scripts/build-web has made it
# (the package step builds it where emscripten is installed).
set(KORVALEN_WEB_PAGE "" CACHE FILEPATH "korvalen.html from scripts/build-web, installed under share/korvalen")
if(KORVALEN_WEB_PAGE)
  if(NOT EXISTS ${KORVALEN_WEB_PAGE})
    message(FATAL_ERROR "KORVALEN_WEB_PAGE names no file: ${KORVALEN_WEB_PAGE}")
  endif()
  install(FILES ${KORVALEN_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/korvalen)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/completion/korvalen.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME korvalen)
install(FILES ${CMAKE_SOURCE_DIR}/completion/korvalen.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
# zsh reads a packaged completion from vendor-completions under /usr (the
# Debian package), and from site-functions under any other prefix.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(zsh_functions vendor-completions)
  else()
    set(zsh_functions site-functions)
  endif()
  file(INSTALL \"${CMAKE_SOURCE_DIR}/completion/korvalen.zsh\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${zsh_functions}\"
    RENAME _korvalen)
")

set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VENDOR "The Korvalen Developers")
set(CPACK_PACKAGE_CONTACT "${KORVALEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copies chosen settings from one flight mode file into many")
# Debian's control file takes description lines of at most 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Korvalen copies chosen parameter groups (radios, weather, realism,\n"
    "sensitivities, display switches) from a source flight mode file into\n"
    "any number of target mode files, driven by a template. It runs as a\n"
    "batch filter or as a full-screen menu.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies (libc, libstdc++, ncursesw) come from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packaged program carries no symbols, as Debian ships its programs.
set(CPACK_STRIP_FILES ON)
include(CPack)
