# Builds the probe layers' link checks: the lower one must fail on its call
# upward, the higher one must link.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target vek_probe_low_linkcheck
                RESULT_VARIABLE low_result OUTPUT_VARIABLE low_output ERROR_VARIABLE low_output)
if(low_result EQUAL 0)
  message(FATAL_ERROR "the lower probe linked although it calls up:\n${low_output}")
endif()
if(NOT low_output MATCHES "undefined reference to `ProbeHigh\\(\\)'")
  message(FATAL_ERROR "the lower probe failed, but not on its call up:\n${low_output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target vek_probe_high_linkcheck
                RESULT_VARIABLE high_result OUTPUT_VARIABLE high_output ERROR_VARIABLE high_output)
if(NOT high_result EQUAL 0)
  message(FATAL_ERROR "the higher probe did not link:\n${high_output}")
endif()
