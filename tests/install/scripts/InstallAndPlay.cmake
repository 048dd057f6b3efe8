# Installs the build into WORK_DIR/stage with DESTDIR and prefix /usr, moves the tree to
# WORK_DIR/moved (the program must find its data from where it runs), then checks the files a
# desktop needs, plays level 1 headless from the moved tree, and shows that the data read is the
# installed copy (a file taken out of it is missed).
cmake_minimum_required(VERSION 3.25)
foreach(v BUILD_DIR WORK_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "InstallAndPlay: ${v} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR}/stage ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
file(RENAME "${WORK_DIR}/stage/usr" "${WORK_DIR}/moved")
set(root "${WORK_DIR}/moved")

foreach(f bin/varrow share/applications/varrow.desktop share/metainfo/com.tarnwick.varrow.metainfo.xml
          share/icons/hicolor/48x48/apps/varrow.png share/icons/hicolor/256x256/apps/varrow.png
          share/varrow/assets/LevelData.xml share/varrow/assets/LICENSES.md
          share/varrow/assets/sound/SoundList.xml share/varrow/generated-assets/sound/Music_Level.ogg
          share/varrow/generated-assets/sound/Button_12_Pack2.ogg)
  if(NOT EXISTS "${root}/${f}")
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
# The fonts are the system's (fonts-dejavu-core), linked, not copied.
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(link "${root}/share/varrow/assets/fonts/${font}")
  if(NOT IS_SYMLINK "${link}")
    message(FATAL_ERROR "the install carries its own ${font} instead of a link to the system's")
  endif()
  file(READ_SYMLINK "${link}" target)
  if(NOT target STREQUAL "/usr/share/fonts/truetype/dejavu/${font}" OR NOT EXISTS "${target}")
    message(FATAL_ERROR "the install's ${font} points at '${target}', not fonts-dejavu-core's")
  endif()
endforeach()
file(GLOB_RECURSE wavs "${root}/*.wav")
if(wavs)
  message(FATAL_ERROR "the install carries WAV files: ${wavs}")
endif()

execute_process(COMMAND "${root}/bin/varrow" --check-data RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--check-data on the installed tree failed (${rc}):\n${out}${err}")
endif()

execute_process(
  COMMAND "${root}/bin/varrow" --headless --autoplay --seed 7 --level 1 --ads instant --prefs "${WORK_DIR}/prefs.sqlite"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "game: mode=level level=1 result=won")
  message(FATAL_ERROR "level 1 from the installed tree did not play to a win (${rc}):\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "level 1 from the installed tree logged:\n${err}")
endif()

# The installed copy is what is read: without its Turkish file the checker names it.
file(REMOVE "${root}/share/varrow/assets/Language_tr.xml")
execute_process(COMMAND "${root}/bin/varrow" --check-data RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out MATCHES "Language_tr")
  message(FATAL_ERROR "--check-data did not miss the file taken out of the installed tree (${rc}):\n${out}${err}")
endif()
message(STATUS "installed, moved and played: ${out}")
file(REMOVE_RECURSE "${WORK_DIR}")
