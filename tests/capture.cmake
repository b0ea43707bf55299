# The screen capture's tests start Xvfb servers of their own and draw on
# them from a second connection: the helpers for that, for every test in
# capture/.
file(GLOB CAPTURE_TEST_HELPERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/capture/*.cpp)
list(FILTER CAPTURE_TEST_HELPERS EXCLUDE REGEX "_test\\.cpp$")
add_library(capture_test_support STATIC ${CAPTURE_TEST_HELPERS})
target_include_directories(capture_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(capture_test_support PUBLIC bridge_core)

file(GLOB CAPTURE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/capture/*_test.cpp)
foreach(source ${CAPTURE_TESTS})
  get_filename_component(name ${source} NAME_WE)
  target_link_libraries(${name} PRIVATE capture_test_support)
endforeach()
