# The tests that run on Windows (under Wine when cross-compiled): those of
# the Windows platform layer, and the other areas' tests that need nothing
# of POSIX or X11.

# The shared helpers' headers (tests/support/*.hpp) with Windows bodies.
file(GLOB WINDOWS_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/support/*.cpp)
add_library(test_support STATIC ${WINDOWS_TEST_SUPPORT_SOURCES})
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/windows)
target_link_libraries(test_support PUBLIC bridge_core GTest::gtest)

# A test that calls into Tcl itself loads its DLLs from beside it.
foreach(dll tcl86.dll zlib1.dll)
  configure_file(${BRIDGE_WINDOWS_PREFIX}/bin/${dll} ${CMAKE_CURRENT_BINARY_DIR}/${dll} COPYONLY)
endforeach()

file(GLOB WINDOWS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*_test.cpp)
file(GLOB PORTABLE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/text/*_test.cpp)
list(APPEND PORTABLE_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/scan/trade_filter_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/setup/random_content_test.cpp)

# The stand-in engine: a Windows program that plays the OCR engine's part.
add_executable(stand_in_engine ${CMAKE_CURRENT_SOURCE_DIR}/windows/stand_in/stand_in_engine.cpp)
target_link_libraries(stand_in_engine PRIVATE bridge_core shell32)

foreach(source ${WINDOWS_TESTS} ${PORTABLE_TESTS})
  if(NOT EXISTS ${source})
    continue()
  endif()
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE test_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    BRIDGE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    BRIDGE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_dependencies(${name} stand_in_engine console_reader)
  # Run under Wine (the toolchain's emulator); one process per executable.
  add_test(NAME ${name} COMMAND ${name})
  # A program with a skipped case shows as skipped, not passed (see
  # scripts/ctest.sh).
  set_tests_properties(${name} PROPERTIES TIMEOUT 120
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endforeach()

# The program tests' hands and eyes: finds the bridge's windows, reads
# their size and opacity, clicks their widgets, answers the folder chooser.
add_executable(window_probe ${CMAKE_CURRENT_SOURCE_DIR}/windows/stand_in/window_probe.cpp)
target_link_libraries(window_probe PRIVATE bridge_core shell32 user32)

# Prints the bridge's console lines onto a console window of its own and
# reads them back, for the console test.
add_executable(console_reader ${CMAKE_CURRENT_SOURCE_DIR}/windows/stand_in/console_reader.cpp)
target_link_libraries(console_reader PRIVATE bridge_core shell32)
