# Runs kestrin-gallery on an X display of its own and checks its screenshots: one PNG per
# GUI scale with the gallery's size at that scale (the program itself refuses a blank one).
#
#   cmake -DGALLERY=... -DOUT=folder -P GalleryScreenshots.cmake

file(REMOVE_RECURSE ${OUT})
execute_process(
    COMMAND xvfb-run -a -s "-screen 0 1600x1000x24" ${GALLERY} ${OUT}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 100)
message("${output}${errors}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "kestrin-gallery failed (${result})")
endif()

foreach(shot "0.50|700|400" "0.75|1050|600" "1.00|1400|800")
    string(REPLACE "|" ";" fields "${shot}")
    list(GET fields 0 scale)
    list(GET fields 1 expected_width)
    list(GET fields 2 expected_height)
    set(png ${OUT}/gallery-${scale}.png)

    if(NOT EXISTS ${png})
        message(FATAL_ERROR "no screenshot at ${png}")
    endif()

    # PNG signature, then the IHDR chunk: width and height as 32-bit big-endian numbers.
    file(READ ${png} header HEX LIMIT 24)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width_hex)
    string(SUBSTRING "${header}" 40 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")

    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL expected_width OR NOT height EQUAL expected_height)
        message(FATAL_ERROR "${png} is not a ${expected_width} x ${expected_height} PNG")
    endif()
endforeach()
