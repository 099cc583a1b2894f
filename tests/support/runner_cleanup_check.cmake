# Runs a probe that leaves a folder in the temporary folder and aborts,
# through the test runner, and fails when the folder outlived the run.
#   cmake -DPYTHON=... -DRUNNER=gtest_program.py -DPROGRAM=guard_probe_tests -P runner_cleanup_check.cmake
execute_process(COMMAND "${PYTHON}" "${RUNNER}" "${PROGRAM}" "--gtest_filter=TempProbe.LeavesFilesAndAborts"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "the aborting probe passed:\n${out}${err}")
endif()
if(NOT out MATCHES "temporary folder: ([^\n]+)")
  message(FATAL_ERROR "the probe named no folder:\n${out}${err}")
endif()
set(left "${CMAKE_MATCH_1}")
if(EXISTS "${left}")
  file(REMOVE_RECURSE "${left}")
  message(FATAL_ERROR "the runner left ${left} behind")
endif()
message(STATUS "the aborted probe's folder ${left} is gone")
