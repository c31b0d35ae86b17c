# A fuzz target of the tree's own sources, built with clang's libFuzzer and the address and
# undefined-behaviour sanitizers: kestova_fuzz_target(<name> <source> ...), each source named
# from the top of the tree. Included by the separate fuzz projects that RunFuzz.cmake builds.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(Qt6 REQUIRED COMPONENTS Core Gui)

set(KESTOVA_FUZZ_TOP ${CMAKE_CURRENT_LIST_DIR}/../../..)

function(kestova_fuzz_target name)
    list(TRANSFORM ARGN PREPEND ${KESTOVA_FUZZ_TOP}/ OUTPUT_VARIABLE sources)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${KESTOVA_FUZZ_TOP})
    target_compile_options(${name} PRIVATE -g -O1 -fsanitize=fuzzer,address,undefined
                                           -fno-sanitize-recover=undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE Qt6::Gui)
endfunction()
