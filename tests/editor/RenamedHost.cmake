# Runs the unit tests' host-name cases in a copy of the test binary whose file name
# contains "Reaper": the mixer must then write its parameters without gestures.
#
#   cmake -DTESTS=<kestrin_unit_tests> -DFOLDER=<scratch folder> -P RenamedHost.cmake

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(renamed ${FOLDER}/MyReaperHost)
file(COPY_FILE ${TESTS} ${renamed})
file(CHMOD ${renamed} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(ENV{KESTRIN_EXPECT_GESTURES} 0)
set(ENV{KESTRIN_TEST_TMP} ${FOLDER}/tmp)
execute_process(
    COMMAND ${renamed} --gtest_filter=MixerEditing.ButtonsAndKnobsReachTheHostWithGestures
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 120)
file(REMOVE_RECURSE ${FOLDER})
message("${output}${errors}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "the renamed host's test failed (${result})")
endif()
if(NOT output MATCHES "1 test[^\n]*PASSED|PASSED  \\] 1 test")
    message(FATAL_ERROR "the renamed host ran no test")
endif()
