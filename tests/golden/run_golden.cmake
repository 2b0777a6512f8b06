# Runs one golden case; see CMakeLists.txt beside this file.
get_filename_component(dir ${INPUT} DIRECTORY)
get_filename_component(input_name ${INPUT} NAME)
set(extra_args "")
if(EXISTS ${ARGS_FILE})
  file(READ ${ARGS_FILE} args_text)
  string(STRIP "${args_text}" args_text)
  separate_arguments(extra_args UNIX_COMMAND "${args_text}")
endif()

execute_process(COMMAND ${STAGE} ${SUBCOMMAND} ${MODE_ARGS} ${extra_args} ${input_name}
                WORKING_DIRECTORY ${dir}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)

set(actual "${out}")
if(NOT err STREQUAL "")
  string(APPEND actual "-- stderr --\n${err}")
endif()
if(NOT rc STREQUAL "0")
  string(APPEND actual "-- exit ${rc} --\n")
endif()

if(DEFINED ENV{VEK_GOLDEN_UPDATE})
  file(WRITE ${EXPECTED} "${actual}")
  message(STATUS "rewrote ${EXPECTED}")
  return()
endif()

file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${EXPECTED}.actual "${actual}")
  execute_process(COMMAND diff -u ${EXPECTED} ${EXPECTED}.actual)
  file(REMOVE ${EXPECTED}.actual)
  message(FATAL_ERROR "output differs from ${EXPECTED}")
endif()
