# The Windows build's download, made with `cpack -G ZIP` in the Windows
# build folder: a zip holding one folder, korvalen-VERSION-win64, with
# korvalen.exe, the README, the licence, the page for Windows users and the
# sample modes and templates side by side, so that the program started in
# that folder (a double-click, or cmd there) works on the samples. The
# program in it carries no symbols.
file(GLOB samples ${CMAKE_SOURCE_DIR}/examples/*.MOD ${CMAKE_SOURCE_DIR}/examples/*.MCT)
# The page for Windows users, kept with LF line ends in windows/, goes into
# the zip with CR LF, which old Notepad needs to show its lines as lines.
set(windows_page ${CMAKE_SOURCE_DIR}/windows/README-WINDOWS.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${windows_page})
file(READ ${windows_page} page)
string(REPLACE "\r\n" "\n" page "${page}")
string(REPLACE "\n" "\r\n" page "${page}")
file(WRITE ${CMAKE_BINARY_DIR}/README-WINDOWS.txt "${page}")
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_BINARY_DIR}/README-WINDOWS.txt ${samples} DESTINATION .)
set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VENDOR "The Korvalen Developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
