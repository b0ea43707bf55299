# The end-to-end tests drive the program as this tree builds it (under the
# sanitizers, as every test here runs), test builds of it, and an alert
# window of their own.
add_executable(alert_window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/alert_window.cpp)
target_link_libraries(alert_window PRIVATE bridge_core)

# A test build of the bridge whose engine always fails.
bridge_test_build(alert-bridge-failing-engine ENGINE ${CMAKE_CURRENT_SOURCE_DIR}/data/e2e/failing_engine.sh)

# The soak run's build: the real engine, a 10 ms pause between scans, and
# built like the shipped program, without the sanitizers, so that its
# memory figures are the program's own and not a sanitizer's.
bridge_test_build(alert-bridge-soak SCAN_DELAY_MS 10 UNSANITIZED)

foreach(target e2e_test faults_test soak_test)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/desktop.cpp)
    add_dependencies(${target} alert_window alert-bridge alert-bridge-failing-engine alert-bridge-soak)
    target_compile_definitions(${target} PRIVATE
      BRIDGE_SHIPPED_BINARY="$<TARGET_FILE:alert-bridge>"
      BRIDGE_SOAK_BINARY="$<TARGET_FILE:alert-bridge-soak>")
  endif()
endforeach()
