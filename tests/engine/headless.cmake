# The headless backend's tests: its renderer, its recording audio backend and scripted touches.
file(GLOB headless_test_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/tools/headless/*.cpp")
if(headless_test_srcs AND TARGET varrow_backend_headless)
  add_executable(headless_tests ${headless_test_srcs})
  target_link_libraries(headless_tests PRIVATE varrow_backend_headless varrow_engine GTest::gtest GTest::gtest_main)
  gtest_discover_tests(headless_tests DISCOVERY_TIMEOUT 60)
endif()
