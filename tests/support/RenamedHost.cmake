# Runs one test case in a copy of the test binary whose file name contains "Reaper": the
# editors must then write their parameters without gestures.
#
#   cmake -DTESTS=<kestrin_unit_tests> -DFOLDER=<scratch folder> -DNAME=<file name>
#         -DFILTER=<gtest filter naming one test> -P RenamedHost.cmake

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(renamed ${FOLDER}/${NAME})
file(COPY_FILE ${TESTS} ${renamed})
file(CHMOD ${renamed} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(ENV{KESTRIN_EXPECT_GESTURES} 0)
set(ENV{KESTRIN_TEST_TMP} ${FOLDER}/tmp)
execute_process(
    COMMAND ${renamed} --gtest_filter=${FILTER}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 120)
file(REMOVE_RECURSE ${FOLDER})
message("${output}${errors}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "the renamed host's test failed (${result})")
endif()
if(NOT output MATCHES "PASSED  \\] 1 test")
    message(FATAL_ERROR "the renamed host ran no test")
endif()
