# Runs the replay program twice, each in its own process, and fails unless both print the same
# non-empty hash.
foreach(run 1 2)
  execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE out${run} RESULT_VARIABLE rc${run})
  if(NOT rc${run} EQUAL 0)
    message(FATAL_ERROR "replay run ${run} failed (${rc${run}}): ${out${run}}")
  endif()
endforeach()
string(STRIP "${out1}" out1)
string(STRIP "${out2}" out2)
if(out1 STREQUAL "" OR NOT out1 STREQUAL out2)
  message(FATAL_ERROR "the two replays differ: '${out1}' and '${out2}'")
endif()
message(STATUS "both replays hash to ${out1}")
