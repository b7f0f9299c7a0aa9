# The map generator: a small library shared by mkmaps and the map tests, and
# the map files in the sample working directory.
add_library(kormelin_mapgen STATIC ${CMAKE_CURRENT_SOURCE_DIR}/mapgen/map_generator.cpp)
target_include_directories(kormelin_mapgen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kormelin_mapgen PUBLIC kormelin_options PRIVATE kormelin_data)
target_link_libraries(mkmaps PRIVATE kormelin_mapgen)
target_link_libraries(mapview PRIVATE kormelin_mapgen)

set(_maps_run ${CMAKE_BINARY_DIR}/run)
set(_map_files)
foreach(_name qzmap qzzoom qz0 qz1 qz2 qz3 qzz0 qzz1 qzz2 qzz3)
  list(APPEND _map_files ${_maps_run}/${_name}.map)
endforeach()
add_custom_command(
  OUTPUT ${_map_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_maps_run}
  COMMAND mkmaps ${CMAKE_SOURCE_DIR}/data/landmask.txt ${_maps_run}
  DEPENDS mkmaps ${CMAKE_SOURCE_DIR}/data/landmask.txt
  COMMENT "Map files in ${_maps_run}")
add_custom_target(map_files ALL DEPENDS ${_map_files})

# The map unit tests draw the files themselves with the same code; the tests
# folder is configured after this one, so the link is made at the end.
function(_kormelin_link_map_tests)
  if(TARGET unit_maps)
    target_link_libraries(unit_maps PRIVATE kormelin_mapgen)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _kormelin_link_map_tests)
