# Process-level hardening tests: real `varrow` runs killed at random moments, fed broken packaged
# data and a damaged store (tests/hardening/*.cpp). The kill test's count is a parameter:
#   VARROW_KILLS=200 ctest --preset asan -R KillTest     (the default suite kills 40 times)
file(GLOB hardening_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
if(hardening_srcs AND TARGET varrow)
  add_executable(hardening_tests ${hardening_srcs})
  target_link_libraries(hardening_tests PRIVATE varrow_engine SQLite::SQLite3 GTest::gtest GTest::gtest_main)
  target_compile_definitions(hardening_tests PRIVATE VARROW_BINARY="$<TARGET_FILE:varrow>"
    VARROW_ASSETS_DIR="${VARROW_ASSETS_DIR}" VARROW_GENERATED_ASSETS_DIR="${CMAKE_BINARY_DIR}/generated-assets")
  add_dependencies(hardening_tests varrow)
  gtest_discover_tests(hardening_tests TEST_PREFIX "hardening." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 900 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
