# The install: `cmake --install` into a temporary root (DESTDIR), the tree moved elsewhere, and
# level 1 played headless from there (tests/install/scripts/InstallAndPlay.cmake).
if(TARGET varrow AND TARGET varrow_icons)
  add_test(NAME install_and_play
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install-test
            -P ${CMAKE_CURRENT_LIST_DIR}/scripts/InstallAndPlay.cmake)
  set_tests_properties(install_and_play PROPERTIES TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
