# The layers are enforced by the include roots each library publishes (the top CMakeLists.txt):
# a source may include its own layer and the layers below, and an include that looks up is a
# build error. Each probe compiles one line, #include "<header>", with a library's include
# directories, as its own sources are compiled; the "found" rows show that the same command
# reaches the layers it may.
set(layer_probes
  # library        header                   verdict
  varrow_engine    kit/popup/Popup.h        refused
  varrow_kit       game/config/GameMode.h   refused
  varrow_game      scenes/Scenes.h          refused
  varrow_scenes    app/CommandLine.h        refused
  varrow_kit       engine/Engine.h          found
  varrow_game      kit/popup/Popup.h        found
  varrow_scenes    game/config/GameMode.h   found
  varrow_app       scenes/Scenes.h          found)
while(layer_probes)
  list(POP_FRONT layer_probes library header verdict)
  if(NOT TARGET ${library})
    continue()
  endif()
  string(REGEX REPLACE "/.*" "" included_layer "${header}")
  string(REPLACE "varrow_" "" layer "${library}")
  if(verdict STREQUAL "refused")
    set(name "layers.${layer}_cannot_include_${included_layer}")
  else()
    set(name "layers.${layer}_includes_${included_layer}")
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      "-DCXX=${CMAKE_CXX_COMPILER}"
      "-DROOTS=$<JOIN:$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>,|>"
      "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}"
      "-DHEADER=${header}" "-DVERDICT=${verdict}"
      "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/layer-probes/${name}"
      -P "${CMAKE_CURRENT_LIST_DIR}/scripts/include_probe.cmake")
  set_tests_properties(${name} PROPERTIES LABELS layers TIMEOUT 120)
endwhile()
