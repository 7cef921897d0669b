# Read by CTest once the explorer's tests are listed (the list that
# gtest_discover_tests writes in `explorer_tests_folder`). With no times
# measured yet, as on a clean clone, CTest starts tests by their COST, the
# highest first: each test's cost is about its seconds on an idle machine,
# so that the long sweeps start first and the short ones fill the cores
# around them.
file(GLOB explorer_tests_files "${explorer_tests_folder}/test_explorer*_tests.cmake")
# The first pattern a test's name matches gives its cost, about its
# seconds as measured on 2026-12-17 (19:15, at --parallel 8 beside two
# builds; the real-size rows on 2026-12-18); the others keep the cost of
# their velkor_test call.
set(explorer_costs
  "_(counties|centroids)_(shapefile|geopackage|file_gdb)_" 20
  "^Paths/SecondProgram\\..*/tool_replace_geopackage_" 60
  "/(calculate_area|calculate_area_layer|calculate_length|add_xyz|add_lat_long)_(shapefile|file_gdb)_repair_kill_" 30
  "/(tool_replace|dialog_output|tool_new|kml_import|extract_map)_file_gdb_repair_kill_" 22
  "/(tool_replace|dialog_output|kml_import|extract_map)_file_gdb_flush_eio_" 55
  "_file_gdb_flush_eio_" 25
  "^Kinds/PlantedRecords\\." 15
  "_file_gdb_" 13
  "_shapefile_repair_kill_" 12
  "_repair_kill_" 6
  "^Paths/Neighbours\\.NothingIsLost/append_(geopackage|file_gdb)_" 45
  "^Paths/Neighbours\\." 25
  "^Paths/(SecondProgram|Sequences)\\." 6
  "^Paths/Explorer\\." 5)
set(added "")
foreach(tests_file IN LISTS explorer_tests_files)
  file(STRINGS "${tests_file}" lines REGEX "^add_test\\(\\[=\\[")
  list(APPEND added ${lines})
endforeach()
foreach(line IN LISTS added)
  string(FIND "${line}" "]=]" name_end)
  math(EXPR name_length "${name_end} - 12")
  string(SUBSTRING "${line}" 12 ${name_length} name)
  set(patterns ${explorer_costs})
  while(patterns)
    list(POP_FRONT patterns pattern cost)
    if(name MATCHES "${pattern}")
      set_tests_properties("${name}" PROPERTIES COST ${cost})
      break()
    endif()
  endwhile()
endforeach()
