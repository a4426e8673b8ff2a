# Opens the built bundle's editor in kestrin-host on an X display of its own and
# checks the screenshot it writes: the file exists, is a PNG and has the editor's size.
#
#   cmake -DHOST=... -DBUNDLE=... -DSCALE=0.5 [-DQUILLET=ON] -DOUT=shot.png
#         [-DWIDTH=995 -DHEIGHT=510] -DDATA_ROOT=folder -P EditorScreenshot.cmake

set(arguments editor ${BUNDLE} --scale ${SCALE} --screenshot ${OUT})
if(QUILLET)
    list(APPEND arguments --quillet)
endif()

file(REMOVE_RECURSE ${DATA_ROOT})
file(MAKE_DIRECTORY ${DATA_ROOT})
file(REMOVE ${OUT})
get_filename_component(out_folder ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_folder})

# The largest editor (1990 x 1020) must lie wholly on the screen, at 24 bits.
set(ENV{KESTRIN_DATA_ROOT} ${DATA_ROOT})
execute_process(
    COMMAND xvfb-run -a -s "-screen 0 2400x1400x24" ${HOST} ${arguments}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 120)
file(REMOVE_RECURSE ${DATA_ROOT})
message("${output}${errors}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "kestrin-host editor failed (${result})")
endif()

if(NOT EXISTS ${OUT})
    message(FATAL_ERROR "no screenshot at ${OUT}")
endif()

# PNG signature, then the IHDR chunk: width and height as 32-bit big-endian numbers.
file(READ ${OUT} header HEX LIMIT 24)
string(SUBSTRING "${header}" 0 16 signature)
if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${OUT} is not a PNG file")
endif()
string(SUBSTRING "${header}" 32 8 width_hex)
string(SUBSTRING "${header}" 40 8 height_hex)
math(EXPR width "0x${width_hex}")
math(EXPR height "0x${height_hex}")

if(DEFINED WIDTH AND NOT (width EQUAL WIDTH AND height EQUAL HEIGHT))
    message(FATAL_ERROR "${OUT} is ${width} x ${height}, not ${WIDTH} x ${HEIGHT}")
endif()

if(width LESS 1 OR height LESS 1)
    message(FATAL_ERROR "${OUT} is empty")
endif()
