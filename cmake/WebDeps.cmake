# The web build's libraries: built once from Debian's source packages by tools/web/build-deps.sh
# into VARROW_WEB_DEPS_DIR (a second configure finds them built and takes a second), then found
# there like any installed package.
set(VARROW_WEB_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH
  "Where tools/web/build-deps.sh builds and installs the web build's libraries")
execute_process(
  COMMAND "${CMAKE_SOURCE_DIR}/tools/web/build-deps.sh" "${VARROW_WEB_DEPS_DIR}"
  RESULT_VARIABLE deps_result)
if(NOT deps_result EQUAL 0)
  message(FATAL_ERROR "The web build's libraries could not be built (tools/web/build-deps.sh)")
endif()
list(APPEND CMAKE_PREFIX_PATH "${VARROW_WEB_DEPS_DIR}/prefix")
# Named outright: emscripten's own sysroot has an SDL2 config that would pull in its download-only
# "port" instead.
foreach(pkg SDL2 SDL2_image SDL2_mixer SDL2_ttf box2d pugixml)
  set(${pkg}_DIR "${VARROW_WEB_DEPS_DIR}/prefix/lib/cmake/${pkg}" CACHE PATH "" FORCE)
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH "${VARROW_WEB_DEPS_DIR}/prefix")
# SDL2_image's installed config asks for libpng even when its stb backend decodes PNG itself (as
# here): an empty stand-in answers it.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()

# The SDL libraries built static name their targets "<name>-static"; the game links the plain names.
function(varrow_web_static_aliases)
  foreach(name SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer SDL2_ttf::SDL2_ttf)
    if(NOT TARGET ${name} AND TARGET ${name}-static)
      add_library(${name} INTERFACE IMPORTED)
      target_link_libraries(${name} INTERFACE ${name}-static)
    endif()
  endforeach()
endfunction()
