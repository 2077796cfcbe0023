# Fails when a test program is built without something its tests read, so that building that
# program alone would leave its tests without it. Run by CTest (Ninja builds only):
#   cmake -DNINJA=ninja -DBUILD_DIR=dir -DPROGRAM=HostTests -DNEEDS=jxhost;JXTables -P this file
# Each of NEEDS is the file name of a program or library, or the name of a custom target.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t inputs ${PROGRAM}
    OUTPUT_VARIABLE inputs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot list what ${PROGRAM} is built from")
endif()
string(REPLACE "\n" ";" inputs "${inputs}")
set(names)
foreach(input IN LISTS inputs)
    get_filename_component(name "${input}" NAME)
    list(APPEND names "${name}")
endforeach()
foreach(need IN LISTS NEEDS)
    if(NOT need IN_LIST names)
        message(FATAL_ERROR "${PROGRAM} is built without ${need}, which its tests read")
    endif()
endforeach()
