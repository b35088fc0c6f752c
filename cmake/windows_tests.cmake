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

file(GLOB test_sources CONFIGURE_DEPENDS tests/*.cc tests/win32/*.cc)
list(FILTER test_sources EXCLUDE REGEX
  "/(program_runner|program_runner_test|startup_fixture|startup_.*_test|batch_interrupt_test|show_command_test|diff_command_test|fault_test|file_platform_test|directory_search_test)\\.cc$")
add_executable(korvalen_tests ${test_sources})
target_link_libraries(korvalen_tests PRIVATE korvalen_cli korvalen_headless gtest gtest_main)
korvalen_warnings(korvalen_tests)
target_include_directories(korvalen_tests PRIVATE tests)
target_compile_options(korvalen_tests PRIVATE -Wno-missing-field-initializers)
target_compile_definitions(korvalen_tests PRIVATE
  KORVALEN_BINARY="$<TARGET_FILE:korvalen>"
  KORVALEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
include(GoogleTest)
gtest_discover_tests(korvalen_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES LABELS wine)
