# The SDL backend's tests (and the command line's): real SDL on the dummy video and audio drivers.
file(GLOB sdl_test_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/tools/sdl/*.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/tools/sdl/software/*.cpp")
# The command line is compiled in directly, so these tests need none of the game's layers.
if(sdl_test_srcs AND TARGET varrow_backend_sdl)
  add_executable(sdl_tests ${sdl_test_srcs} "${CMAKE_SOURCE_DIR}/app/CommandLine.cpp")
  target_link_libraries(sdl_tests PRIVATE varrow_backend_sdl varrow_engine GTest::gtest GTest::gtest_main)
  varrow_layer_root(sdl_tests PRIVATE app)
  target_compile_definitions(sdl_tests PRIVATE VARROW_ASSETS_DIR="${VARROW_ASSETS_DIR}"
    VARROW_GENERATED_ASSETS_DIR="${CMAKE_BINARY_DIR}/generated-assets")
  gtest_discover_tests(sdl_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
