# The web page: build/<preset>/site/ holds everything a static file server needs to serve: the
# page (index.html, page.css, boot.js, render-scale.js, manifest.webmanifest and icons/), the
# generated loader (varrow.js), the program (varrow.wasm) and the packed resources (varrow.data:
# assets/ and the generated sounds).
set(VARROW_SITE_DIR "${CMAKE_BINARY_DIR}/site")
set(page_dir "${CMAKE_SOURCE_DIR}/engine/backend/web/site")
file(GLOB page_files CONFIGURE_DEPENDS "${page_dir}/*")
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")

set_target_properties(varrow PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${VARROW_SITE_DIR}"
  SUFFIX ".js")
target_link_options(varrow PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_varrow_web_back,_varrow_web_context_lost,_varrow_web_hidden,_varrow_web_synced,_varrow_web_touch_cancel
  # What SDL's page code calls in the loader (emscripten's own SDL port would ask for these).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/engine/backend/web/loader-functions.json"
  # The page's Content-Security-Policy allows no eval: nothing generated may need it.
  -sDYNAMIC_EXECUTION=0
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/generated-assets@/generated-assets")
set_property(TARGET varrow APPEND PROPERTY LINK_DEPENDS ${packed_assets})
if(TARGET varrow_sounds)
  add_dependencies(varrow varrow_sounds)
endif()

# The home-screen icons (manifest.webmanifest), painted as the desktop's are.
set(site_icon_sizes 192 512)
set(site_icons "")
foreach(size IN LISTS site_icon_sizes)
  list(APPEND site_icons "${VARROW_SITE_DIR}/icons/${size}/varrow.png")
endforeach()
set(icon_picture "${VARROW_ASSETS_DIR}/Images/objects/key.png")
add_custom_command(
  OUTPUT ${site_icons}
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          "${VARROW_ICON_GEN}" "${icon_picture}" "${VARROW_SITE_DIR}/icons" ${site_icon_sizes}
  DEPENDS icon_gen "${VARROW_ICON_GEN}" "${icon_picture}"
  COMMENT "Painting the page's home-screen icons"
  VERBATIM)

add_custom_target(varrow_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VARROW_SITE_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} "${VARROW_SITE_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/assets/LICENSES.md" "${VARROW_SITE_DIR}"
  DEPENDS ${page_files} ${site_icons}
  COMMENT "Copying the page into ${VARROW_SITE_DIR}"
  VERBATIM)
add_dependencies(varrow_site varrow)

# Beside the three big files, their gzip copies (about 5 MB for 8.6), for a server that sends a
# precompressed file to a browser that accepts it (README: Web build). -n: the same bytes every build.
find_program(VARROW_GZIP gzip REQUIRED)
add_custom_command(TARGET varrow POST_BUILD
  COMMAND "${VARROW_GZIP}" -9 -k -n -f varrow.js varrow.wasm varrow.data
  WORKING_DIRECTORY "${VARROW_SITE_DIR}"
  COMMENT "Compressing the page's loader, program and data"
  VERBATIM)

# The start-up baseline for bench/web/page_bench.mjs: a bare SDL page built the same way, served
# from build/<preset>/bare-site/ with the same page and boot script.
set(bare_site "${CMAKE_BINARY_DIR}/bare-site")
add_executable(bare_sdl_page "${CMAKE_SOURCE_DIR}/bench/web/BarePage.cpp")
target_link_libraries(bare_sdl_page PRIVATE SDL2::SDL2)
set_target_properties(bare_sdl_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${bare_site}" OUTPUT_NAME bare SUFFIX ".js")
target_link_options(bare_sdl_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0 -sDYNAMIC_EXECUTION=0
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/engine/backend/web/loader-functions.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${page_dir}/index.html")
file(READ "${page_dir}/index.html" bare_index)
string(REPLACE "src=\"boot.js\"" "src=\"boot.js\" data-loader=\"bare.js\"" bare_index "${bare_index}")
# Its own files fetched ahead as the game's are (it has no data package).
string(REGEX REPLACE "<link rel=\"preload\" href=\"varrow.data\"[^>]*>\n" "" bare_index "${bare_index}")
string(REPLACE "href=\"varrow." "href=\"bare." bare_index "${bare_index}")
# Nor the game's icons and manifest: the baseline is SDL's start alone.
string(REGEX REPLACE "<!-- Added to a phone's home screen[^>]*>\n<link rel=\"manifest\"[^>]*>\n<link rel=\"apple-touch-icon\"[^>]*>\n" "" bare_index "${bare_index}")
string(REPLACE "<link rel=\"icon\" href=\"icons/192/varrow.png\">" "<link rel=\"icon\" href=\"data:,\">" bare_index "${bare_index}")
file(GENERATE OUTPUT "${bare_site}/index.html" CONTENT "${bare_index}")
add_custom_command(TARGET bare_sdl_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${page_dir}/boot.js" "${page_dir}/render-scale.js" "${page_dir}/page.css" "${bare_site}"
  VERBATIM)
