# Project options reach the compile, and exec --cycles measures their effect:
# without run-time index checks the program runs in fewer cycles, optimised
# for size its image differs from the defaults' and its root code is smaller;
# what the program prints stays the same. A project whose library directory
# file does not exist builds nothing. STAGE is the stage tool, DIR this
# folder, SCRATCH a folder of the test's own, CPU the processor.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/defaults ${SCRATCH}/size)

# Runs the stage tool's SUBCOMMAND on the program with the project (none when
# empty) and further arguments; its output, standard error and status.
function(run_stage subcommand project)
  set(project_args "")
  if(NOT project STREQUAL "")
    set(project_args --project ${project})
  endif()
  execute_process(COMMAND ${STAGE} ${subcommand} --cpu ${CPU} ${project_args} ${ARGN} indexed_sum.c
                  WORKING_DIRECTORY ${DIR} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(stage_out "${out}" PARENT_SCOPE)
  set(stage_err "${err}" PARENT_SCOPE)
  set(stage_rc "${rc}" PARENT_SCOPE)
  set(stage_call "${subcommand} ${project_args} ${ARGN}" PARENT_SCOPE)
endfunction()

function(expect_success)
  if(NOT stage_rc STREQUAL "0")
    message(FATAL_ERROR "${stage_call} failed (${stage_rc}): ${stage_out}${stage_err}")
  endif()
endfunction()

function(run_exec project out_var cycles_var)
  run_stage(exec "${project}" --cycles)
  expect_success()
  if(NOT stage_err MATCHES "^cycles=([0-9]+)\n$")
    message(FATAL_ERROR "${stage_call}: no cycles=N line alone on standard error: '${stage_err}'")
  endif()
  set(${out_var} "${stage_out}" PARENT_SCOPE)
  set(${cycles_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

run_exec("" default_out default_cycles)
run_exec(no_index_checks.vkp unchecked_out unchecked_cycles)
if(NOT default_out STREQUAL "84\n" OR NOT unchecked_out STREQUAL default_out)
  message(FATAL_ERROR "the program printed '${default_out}' and '${unchecked_out}', not 84 twice")
endif()
if(NOT unchecked_cycles LESS default_cycles)
  message(FATAL_ERROR "without index checks ${unchecked_cycles} cycles, with them ${default_cycles}")
endif()

function(compile_to folder project size_var)
  run_stage(compile "${project}" --out ${SCRATCH}/${folder} --epoch 0)
  expect_success()
  if(NOT stage_out MATCHES "root code +[0-9A-F]+-[0-9A-F]+ +([0-9]+) bytes")
    message(FATAL_ERROR "${stage_call}: no root code line in '${stage_out}'")
  endif()
  set(${size_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

compile_to(defaults "" default_size)
compile_to(size optimise_for_size.vkp small_size)
file(READ ${SCRATCH}/defaults/indexed_sum.BIN default_image HEX)
file(READ ${SCRATCH}/size/indexed_sum.BIN small_image HEX)
if(default_image STREQUAL small_image)
  message(FATAL_ERROR "optimised for size, the image is the defaults' image")
endif()
if(NOT small_size LESS default_size)
  message(FATAL_ERROR "optimised for size ${small_size} bytes of root code, by default ${default_size}")
endif()

run_stage(compile missing_library_directory.vkp --out ${SCRATCH}/defaults)
if(NOT stage_rc STREQUAL "1")
  message(FATAL_ERROR "${stage_call}: with a missing library directory file the status is ${stage_rc}")
endif()
