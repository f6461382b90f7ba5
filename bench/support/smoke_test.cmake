# A benchmark's smoke test: runs PROGRAM --smoke with a temporary folder of
# its own (SCRATCH, made empty first) and fails when the program fails or
# leaves anything behind in that folder.
#   cmake -DPROGRAM=<file> -DSCRATCH=<folder> -P smoke_test.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${SCRATCH}" "${PROGRAM}" --smoke RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --smoke failed: ${status}")
endif()
file(GLOB left LIST_DIRECTORIES true "${SCRATCH}/*" "${SCRATCH}/.*")
if(left)
  message(FATAL_ERROR "${PROGRAM} left files in its temporary folder: ${left}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
