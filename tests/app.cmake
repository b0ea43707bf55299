# A test build of the bridge whose OCR engine is a stand-in that notes the
# time of each run.
bridge_test_build(alert-bridge-timing ENGINE ${CMAKE_CURRENT_SOURCE_DIR}/data/app/timing_engine.sh)

# The start-up tests run the program as this tree builds it, and that build.
if(TARGET startup_test)
  add_dependencies(startup_test alert-bridge alert-bridge-timing)
endif()
