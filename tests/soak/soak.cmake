# A whole-game program beside the soak: linked with the app, reading the packaged and the
# generated assets, built into build/<preset>/tests/soak/.
function(varrow_soak_program name source)
  add_executable(${name} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${source}")
  target_link_libraries(${name} PRIVATE varrow_app)
  target_compile_definitions(${name} PRIVATE VARROW_ASSETS_DIR="${VARROW_ASSETS_DIR}"
    VARROW_GENERATED_ASSETS_DIR="${CMAKE_BINARY_DIR}/generated-assets")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/soak")
  if(TARGET varrow_sounds)
    add_dependencies(${name} varrow_sounds)
  endif()
endfunction()

# The soak: many whole games in one process (tests/soak/Soak.cpp). 50 of them belong to the
# default suite; longer runs take a count: `build/asan/tests/soak/soak 1000`.
if(TARGET varrow_app)
  varrow_soak_program(soak Soak.cpp)
  add_test(NAME soak COMMAND soak 50)
  set_tests_properties(soak PROPERTIES TIMEOUT 300 LABELS soak)
  # The same through the real mixer on SDL's dummy driver: music streamed, nothing held decoded.
  add_test(NAME soak_real_audio COMMAND soak 12 --real-audio)
  set_tests_properties(soak_real_audio PROPERTIES TIMEOUT 300 LABELS soak
    ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()

# The reachability sweep (tests/soak/ReachSweep.cpp): every copy that may become a target can be
# seen whole, clear of the HUD, at every window shape. The suite runs two seeds at three shapes;
# the full run is `build/release/tests/soak/reach_sweep --seeds 20 --daily-days 366`.
if(TARGET varrow_app)
  varrow_soak_program(reach_sweep ReachSweep.cpp)
  add_test(NAME reach_sweep COMMAND reach_sweep --seeds 2 --shapes 540x960,1080x2520,960x540)
  set_tests_properties(reach_sweep PROPERTIES TIMEOUT 300 LABELS soak)
  # A year of daily fields (each has one seed, its date's) at the same three shapes.
  add_test(NAME reach_sweep_daily COMMAND reach_sweep --daily-only --daily-days 366 --daily-from 2027-01-01
    --shapes 540x960,1080x2520,960x540)
  set_tests_properties(reach_sweep_daily PROPERTIES TIMEOUT 300 LABELS soak)
endif()
