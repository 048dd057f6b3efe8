# Whole games through the real loop on a headless engine (tests/e2e/*.cpp, linked with the app
# library). The sounds generated at build time are one of their asset roots.
file(GLOB e2e_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
if(e2e_srcs AND TARGET varrow_app)
  add_executable(e2e_tests ${e2e_srcs})
  target_link_libraries(e2e_tests PRIVATE varrow_app GTest::gtest GTest::gtest_main)
  target_compile_definitions(e2e_tests PRIVATE VARROW_ASSETS_DIR="${VARROW_ASSETS_DIR}"
    VARROW_GENERATED_ASSETS_DIR="${CMAKE_BINARY_DIR}/generated-assets"
    VARROW_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/../data")
  if(TARGET varrow_sounds)
    add_dependencies(e2e_tests varrow_sounds)
  endif()
  gtest_discover_tests(e2e_tests TEST_PREFIX "e2e." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()

# `varrow --check-data` names a level's target that has no object template.
if(TARGET varrow)
  add_test(NAME e2e.varrow_check_data_names_missing_templates
    COMMAND varrow --check-data --assets "${CMAKE_CURRENT_LIST_DIR}/../data/game/broken")
  set_tests_properties(e2e.varrow_check_data_names_missing_templates PROPERTIES
    PASS_REGULAR_EXPRESSION "LevelData.xml: level 3: id 'unicorn' has no object template Objects/unicorn")
endif()
