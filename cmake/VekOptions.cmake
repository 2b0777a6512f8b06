# Compiler options shared by every target of the project.
find_package(Threads REQUIRED)

# Warnings are errors in the project's own code where developers and CI build
# (the sanitizer and fuzzing builds), never in the build a user makes: a newer
# compiler's warning, or one that depends on run counts, must not stop it.
# GCC 12 reports overlapping copies inside std::string at -O3 where there are
# none (a known false positive of -Wrestrict), so that one warning is off there.
if(VEK_SANITIZE OR VEK_FUZZ)
  set(vek_werror_default ON)
else()
  set(vek_werror_default OFF)
endif()
option(VEK_WERROR "Treat warnings in the project's code as errors" ${vek_werror_default})
function(vek_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(VEK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

if(VEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VEK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Raise points name source files relative to the project.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
# A compiler cache may hand the compiler paths relative to the build folder.
file(RELATIVE_PATH vek_source_from_build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/$" "" vek_source_from_build "${vek_source_from_build}")
if(vek_source_from_build)
  add_compile_options(-fmacro-prefix-map=${vek_source_from_build}/=)
endif()

# Relative relocations packed into a compact table: the loader walks a few
# hundred words instead of thousands of records at every start.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" VEK_HAS_PACKED_RELOCS)
function(vek_packed_relocations target)
  if(VEK_HAS_PACKED_RELOCS AND NOT VEK_SANITIZE AND NOT VEK_FUZZ)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()

# A profile-guided build of the programs. VEK_PROFILE=generate makes them
# count what runs, into VEK_PROFILE_DIR; VEK_PROFILE=use optimises with those
# counts (code that the counts never saw is optimised as without them). The
# counts' files are named relative to the build folder, so a training build
# and the optimised build can sit in folders of their own. Applied to what is
# added after this call: the language module, which links no run-time
# library, stays unprofiled.
set(VEK_PROFILE "" CACHE STRING "Profile-guided build: generate, use, or empty for none")
set(VEK_PROFILE_DIR "" CACHE PATH "Folder of the run counts of a profile-guided build")
macro(vek_profile_guided_build)
  if(VEK_PROFILE STREQUAL "generate")
    add_compile_options(-fprofile-generate -fprofile-update=single -fprofile-dir=${VEK_PROFILE_DIR}
                        -fprofile-prefix-path=${CMAKE_BINARY_DIR})
    add_link_options(-fprofile-generate)
    # Programs that end with a quick exit write their counts first.
    add_compile_definitions(VEK_PROFILE_GENERATE=1)
  elseif(VEK_PROFILE STREQUAL "use")
    # Counts from an older source of a file are left unused, not an error.
    add_compile_options(-fprofile-use -fprofile-partial-training -fprofile-dir=${VEK_PROFILE_DIR}
                        -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile -Wno-coverage-mismatch)
  elseif(NOT VEK_PROFILE STREQUAL "")
    message(FATAL_ERROR "VEK_PROFILE is generate, use or empty, not '${VEK_PROFILE}'")
  endif()
endmacro()
