# One include probe (tests/layers/layers.cmake): compiles a source holding only
# #include "<HEADER>" with the include directories ROOTS ("|"-separated) and checks VERDICT:
# "refused" (the compiler says the header is not found) or "found" (it compiles).
#   cmake -DCXX=g++ -DROOTS="a|b" -DSOURCE_DIR=. -DHEADER=game/config/GameMode.h
#         -DVERDICT=refused -DWORK=/tmp/probe -P tests/layers/scripts/include_probe.cmake
foreach(var CXX ROOTS SOURCE_DIR HEADER VERDICT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "include_probe.cmake: -D${var}=... is missing")
  endif()
endforeach()
# A header that no longer exists would be "not found" from anywhere and prove nothing.
if(NOT EXISTS "${SOURCE_DIR}/${HEADER}")
  message(FATAL_ERROR "probe header ${HEADER} does not exist in ${SOURCE_DIR}: name another one in tests/layers/layers.cmake")
endif()

file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/probe.cpp" "#include \"${HEADER}\"\n")
string(REPLACE "|" ";" roots "${ROOTS}")
set(include_flags "")
foreach(root IN LISTS roots)
  list(APPEND include_flags "-I${root}")
endforeach()
execute_process(
  COMMAND "${CXX}" -std=c++20 -fsyntax-only ${include_flags} "${WORK}/probe.cpp"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)

string(REGEX MATCH "${HEADER}('? file not found|: No such file)" not_found "${out}")
if(VERDICT STREQUAL "refused")
  if(status EQUAL 0)
    message(FATAL_ERROR "#include \"${HEADER}\" compiled with these roots (${ROOTS}): the layer can see a layer above it")
  elseif(NOT not_found)
    message(FATAL_ERROR "#include \"${HEADER}\" failed for another reason than a missing header:\n${out}")
  endif()
  message(STATUS "refused as it should be: ${out}")
elseif(VERDICT STREQUAL "found")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "#include \"${HEADER}\" does not compile with these roots (${ROOTS}):\n${out}")
  endif()
  message(STATUS "#include \"${HEADER}\" compiles")
else()
  message(FATAL_ERROR "include_probe.cmake: VERDICT is '${VERDICT}' (known: refused, found)")
endif()
