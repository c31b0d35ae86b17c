# cmake -DSOURCE_DIR=<this folder> -DBINARY_DIR=<build folder> -DCXX=<clang++> -DSEEDS=<folder>
#       -DSECONDS=<n> [-DTARGET=<fuzz target>] -P RunFuzz.cmake
# Builds the fuzz target (TARGET, the RTF reader's when not given) of the project in SOURCE_DIR
# with clang and runs it for SECONDS seconds from the seed inputs.
# New inputs go into a corpus folder inside BINARY_DIR; the seeds are only read.
if(NOT DEFINED TARGET)
    set(TARGET rtf_reader_fuzz)
endif()
foreach(var SOURCE_DIR BINARY_DIR CXX SEEDS SECONDS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "RunFuzz.cmake: ${var} is not set")
    endif()
endforeach()

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
            -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the fuzz target failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building the fuzz target failed")
endif()

file(MAKE_DIRECTORY ${BINARY_DIR}/corpus)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${BINARY_DIR}/${TARGET} -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=2048
            -max_len=16384 -print_final_stats=1 -artifact_prefix=${BINARY_DIR}/
            ${BINARY_DIR}/corpus ${SEEDS}
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the fuzz target found a failure (see the artifact in ${BINARY_DIR})")
endif()
