# Runs one example of the user guide as run_golden.cmake runs a program, in a
# copy of docs/examples: the compile runs in the example's folder (its project
# and library directory name files from there) and may write there (the index
# of a library of its own), which must not be the source tree.
get_filename_component(examples ${INPUT} DIRECTORY)
get_filename_component(input_name ${INPUT} NAME)
set(copy ${SCRATCH}.src)
file(REMOVE_RECURSE ${copy})
file(COPY ${examples}/ DESTINATION ${copy})
set(INPUT ${copy}/${input_name})
include(${CMAKE_CURRENT_LIST_DIR}/../golden/run_golden.cmake)
