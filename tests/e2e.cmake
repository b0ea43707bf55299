# The end-to-end tests drive the shipped program (build/alert-bridge, built
# by the test command before the tests) and an alert window of their own.
add_executable(alert_window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/alert_window.cpp)
target_link_libraries(alert_window PRIVATE bridge_core)

# A test build of the bridge whose engine always fails. (The soak run's
# build, alert-bridge-soak, is built with the shipped program in build/.)
add_executable(alert-bridge-failing-engine ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(alert-bridge-failing-engine PRIVATE bridge_core)
target_compile_definitions(alert-bridge-failing-engine PRIVATE
  BRIDGE_TESSERACT_CMD="${CMAKE_CURRENT_SOURCE_DIR}/data/e2e/failing_engine.sh")

foreach(target e2e_test faults_test soak_test)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/desktop.cpp)
    add_dependencies(${target} alert_window alert-bridge-failing-engine)
    target_compile_definitions(${target} PRIVATE
      BRIDGE_SHIPPED_BINARY="${PROJECT_SOURCE_DIR}/build/alert-bridge"
      BRIDGE_SOAK_BINARY="${PROJECT_SOURCE_DIR}/build/alert-bridge-soak")
  endif()
endforeach()
