# cmake -DCASE=<case> -DEXPECT=<text> -DHOW=<how> -DFIXTURES=<dir> -DWORK=<dir>
#       -DKESTOVA_CMAKE_DIR=<dir> -DGENERATOR=<generator> -P LayerFixture.cmake
#
# Lays out a fixture tree in WORK, configures it with the program's checks, builds it and
# runs the layer check on its build, as scripts/test does for the program. The case "Good" is
# the tree of fixtures/Good; any other case is that tree with the files of fixtures/<case>
# laid over it (@TREE@ in them becomes the tree's path). With an EXPECT, the configuration or
# the layer check must stop and name it; without one, both must go through.
#
# HOW says what happens between the build and the check: "build" nothing; "touch" every
# source and header is touched and the tree built again, which must not run CMake again;
# "stale" one object is made newer than the record of its headers; "core" only kestova_core
# is built, so the other objects have no record.
set(tree "${WORK}/tree")
set(build "${tree}/build")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${FIXTURES}/Good/" DESTINATION "${tree}")
if(NOT CASE STREQUAL "Good")
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${FIXTURES}/${CASE}" "${FIXTURES}/${CASE}/*")
    if(NOT files)
        message(FATAL_ERROR "No fixture files for ${CASE}")
    endif()
    foreach(file IN LISTS files)
        # Byte for byte: the line ends and marks of the fixture are what the case is about.
        file(READ "${FIXTURES}/${CASE}/${file}" text)
        string(REPLACE "@TREE@" "${tree}" text "${text}")
        file(WRITE "${tree}/${file}" "${text}")
    endforeach()
endif()

# expect_named(<step> <result> <output>): a step that failed must name EXPECT, and one
# expected to go through must.
function(expect_named step result output)
    if(result EQUAL 0)
        return()
    elseif(EXPECT STREQUAL "")
        message(FATAL_ERROR "The good tree was refused at ${step}:\n${output}")
    endif()
    string(FIND "${output}" "${EXPECT}" named)
    if(named EQUAL -1)
        message(FATAL_ERROR "${step} stopped without naming \"${EXPECT}\":\n${output}")
    endif()
    message(STATUS "${step} stopped, naming \"${EXPECT}\"")
    set(stopped TRUE PARENT_SCOPE)
endfunction()

set(stopped FALSE)
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${tree}" -B "${build}" -G "${GENERATOR}"
                        "-DKESTOVA_CMAKE_DIR=${KESTOVA_CMAKE_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
expect_named("The configuration" "${result}" "${output}")
if(stopped)
    return()
endif()

set(targets "")
if(HOW STREQUAL "core")
    set(targets --target kestova_core)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --parallel 2 ${targets}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The tree did not build:\n${output}")
endif()

if(HOW STREQUAL "touch")
    # An edit builds again without running CMake again.
    file(GLOB_RECURSE sources "${tree}/*.cpp" "${tree}/*.h")
    list(FILTER sources EXCLUDE REGEX "^${build}/")
    file(TOUCH_NOCREATE ${sources})
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --parallel 2
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR output MATCHES "Re-running CMake")
        message(FATAL_ERROR "An edit of the sources ran CMake again, or did not build:\n${output}")
    endif()
elseif(HOW STREQUAL "stale")
    # The object is newer than the record of the headers its compiler read.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
    file(TOUCH_NOCREATE "${build}/CMakeFiles/kestova_core.dir/app/mCodeBaseExt.cpp.o")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -DOBJECTS=${build}/layers/objects.cmake
                        -P "${KESTOVA_CMAKE_DIR}/LayerCheck.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
expect_named("The layer check" "${result}" "${output}")
if(NOT EXPECT STREQUAL "" AND NOT stopped)
    message(FATAL_ERROR "The layer check went through: \"${EXPECT}\" was not caught:\n${output}")
endif()
