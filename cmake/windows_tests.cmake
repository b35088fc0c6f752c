# The tests of the Windows build: the unit and headless-screen tests
# cross-built with GoogleTest from Debian's source package and run under
# wine (the toolchain's emulator, tests/wine/run), and the terminal tests
# that drive korvalen.exe under wine in tmux. The tests of the POSIX file
# layer and the ones that start the program stay with the Linux build; the
# cases of the latter run against korvalen.exe from there
# (scripts/test-windows).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(KORVALEN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, built with the cross compiler")
add_subdirectory(${KORVALEN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS tests/core/*.cc tests/ui/*.cc tests/cli/*.cc tests/support/*.cc)
file(GLOB win32_test_sources CONFIGURE_DEPENDS tests/win32/*.cc)
list(APPEND test_sources ${win32_test_sources})
# The tests of the POSIX file layer, journal platform and directory listing,
# and every test
# file that starts the program (through the start-up fixture or the runner).
list(FILTER test_sources EXCLUDE REGEX "/(file_platform_test|journal_platform_posix_test|directory_search_test|program_runner)\\.cc$")
foreach(source ${test_sources})
  file(STRINGS ${source} starts_program REGEX "#include \"(startup_fixture|program_runner)\\.h\"")
  if(starts_program)
    list(REMOVE_ITEM test_sources ${source})
  endif()
endforeach()
add_executable(korvalen_tests ${test_sources})
# version: the test of korvalen.exe's version resource reads it.
target_link_libraries(korvalen_tests PRIVATE korvalen_cli korvalen_headless gtest gtest_main version)
korvalen_warnings(korvalen_tests)
target_include_directories(korvalen_tests PRIVATE tests/support)
target_compile_options(korvalen_tests PRIVATE -Wno-missing-field-initializers)
target_compile_definitions(korvalen_tests PRIVATE
  KORVALEN_BINARY="$<TARGET_FILE:korvalen>"
  KORVALEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
include(GoogleTest)
gtest_discover_tests(korvalen_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES LABELS wine)

# Windows tools for the terminal tests: korvalen.exe run in their console,
# to tell whether the user's screen buffer is active again afterwards
# (active_buffer), or left alone on it as after a double-click (own_console).
foreach(tool active_buffer own_console)
  add_executable(korvalen_${tool} tests/win32/tools/${tool}.cc)
  korvalen_warnings(korvalen_${tool})
  add_dependencies(korvalen_tests korvalen_${tool})
endforeach()

# A Windows tool for tests/wine/run: runs korvalen.exe with a LOCALAPPDATA of
# the test's own (wine sets its own whatever the environment holds).
add_executable(korvalen_own_state_home tests/win32/tools/own_state_home.cc)
korvalen_warnings(korvalen_own_state_home)
add_dependencies(korvalen_tests korvalen_own_state_home)

# korvalen.exe driven under wine in a real terminal (tmux with a private
# socket), through the terminal tests' helpers.
file(GLOB wine_terminal_tests CONFIGURE_DEPENDS tests/wine/terminal/*_test.sh)
foreach(script ${wine_terminal_tests})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME wine.terminal.${name} COMMAND bash ${script} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(wine.terminal.${name} PROPERTIES TIMEOUT 180 LABELS "wine;terminal")
endforeach()
# The terminal tests of the Linux build that hold for korvalen.exe as well.
foreach(name editor_test idle_test)
  add_test(NAME wine.terminal.${name}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/terminal/${name}.sh
      "${CMAKE_SOURCE_DIR}/tests/wine/run ${CMAKE_BINARY_DIR}/korvalen.exe" ${CMAKE_SOURCE_DIR})
  set_tests_properties(wine.terminal.${name} PROPERTIES TIMEOUT 180 LABELS "wine;terminal")
endforeach()
