# A test build of the bridge whose OCR engine is a stand-in that notes the
# time of each run.
add_executable(alert-bridge-timing ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(alert-bridge-timing PRIVATE bridge_core)
target_compile_definitions(alert-bridge-timing PRIVATE
  BRIDGE_TESSERACT_CMD="${CMAKE_CURRENT_SOURCE_DIR}/data/app/timing_engine.sh")
