# The headless tour through every screen, checked against the store afterwards.
add_test(NAME varrow_tour COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run_tour.sh" $<TARGET_FILE:varrow>)
set_tests_properties(varrow_tour PROPERTIES TIMEOUT 600)
