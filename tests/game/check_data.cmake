# `varrow --check-data` on the shipped data passes, and on the broken copy fails naming the items.
if(TARGET varrow)
  add_test(NAME varrow_check_data_shipped COMMAND varrow --check-data)
  add_test(NAME varrow_check_data_broken
    COMMAND varrow --check-data --assets "${CMAKE_CURRENT_SOURCE_DIR}/data/game/broken")
  set_tests_properties(varrow_check_data_broken PROPERTIES WILL_FAIL TRUE)
  add_test(NAME varrow_check_data_broken_names_items
    COMMAND varrow --check-data --assets "${CMAKE_CURRENT_SOURCE_DIR}/data/game/broken")
  set_tests_properties(varrow_check_data_broken_names_items PROPERTIES
    PASS_REGULAR_EXPRESSION "LevelData.xml: level 3: id 'unicorn' has no picture")
endif()
