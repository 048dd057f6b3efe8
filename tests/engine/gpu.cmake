# The SDL backend on a GPU renderer: SDL's offscreen video driver gives its hidden windows a real
# GL context (Mesa's software GL through EGL), the renderer the web page and desktop windows use.
file(GLOB gpu_test_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/tools/gpu/*.cpp")
if(gpu_test_srcs AND TARGET varrow_backend_sdl)
  add_executable(gpu_tests ${gpu_test_srcs})
  target_link_libraries(gpu_tests PRIVATE varrow_backend_sdl varrow_engine GTest::gtest GTest::gtest_main)
  gtest_discover_tests(gpu_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
endif()
