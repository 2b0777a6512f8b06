# One static library per layer folder, and the check that keeps the layers
# apart at link time: an executable made of the whole archive of a layer and
# only the libraries below it. A function of a lower layer that calls into a
# higher one is left undefined there, and the build fails.

# The library of a layer folder: gui/app -> vek_gui_app.
function(vek_layer_target out folder)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} vek_${name} PARENT_SCOPE)
endfunction()

# The link check of a library: built with the others unless EXCLUDE_FROM_ALL is given.
function(vek_layer_check library)
  add_executable(${library}_linkcheck ${ARGN} ${CMAKE_SOURCE_DIR}/tests/layercheck/link_check_main.cpp)
  target_link_libraries(${library}_linkcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_target_properties(${library}_linkcheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linkcheck)
endfunction()

# The library of a folder, over the library of the layer below it (none for the lowest).
function(vek_layer_library folder below)
  vek_layer_target(library ${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  # A startup/ folder holds what every program compiles in itself (vekcore's interface sources).
  list(FILTER sources EXCLUDE REGEX "/startup/")
  add_library(${library} STATIC ${sources})
  target_include_directories(${library} PUBLIC ${CMAKE_SOURCE_DIR} ${VEK_GENERATED_INCLUDE_DIR})
  if(below)
    target_link_libraries(${library} PUBLIC ${below})
  else()
    target_link_libraries(${library} PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)
  endif()
  vek_strict_warnings(${library})
  add_dependencies(${library} vek_resource_modules vek_message_names)
  # A folder (or a folder below it) with a CMakeLists.txt adds its special steps.
  file(GLOB_RECURSE folder_lists ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
  foreach(list IN LISTS folder_lists)
    get_filename_component(list_dir ${list} DIRECTORY)
    add_subdirectory(${list_dir})
  endforeach()
  vek_layer_check(${library})
endfunction()
