# Replays a fuzz target's seeds (INPUTS, folders separated by commas) through PROGRAM with
# the temporary folder pointed at SCRATCH, which must be empty afterwards: a fuzz input,
# like a test, leaves nothing behind.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
string(REPLACE "," ";" inputs "${INPUTS}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${SCRATCH} ${PROGRAM} ${inputs}
                RESULT_VARIABLE status)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${SCRATCH}/*)
file(REMOVE_RECURSE ${SCRATCH})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed on its seeds: ${status}")
endif()
if(left)
    message(FATAL_ERROR "${PROGRAM} left behind in the temporary folder: ${left}")
endif()
