# cmake -DCASE=<case> -DEXPECT=<file:line> -DFIXTURES=<dir> -DWORK=<dir>
#       -DKESTOVA_CMAKE_DIR=<dir> -DKESTOVA_QT_HEADERS=<dir> -DGENERATOR=<generator>
#       -P ConfigureFixture.cmake
#
# Lays out a fixture tree in WORK and configures it with the program's folder checks. The
# case "Good" is the tree of fixtures/Good, and its configuration must go through. Any other
# case is that tree with the files of fixtures/<case> laid over it (@TREE@ in them becomes the
# tree's path): with an EXPECT (a file and line, or a file), its configuration must stop and
# name that place; without one, it must go through.
set(tree "${WORK}/tree")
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
# The tree is a git checkout, as the program's is: every file is tracked but those under a
# build* folder. Git reads no configuration of the user who runs the tests (whose home may be
# closed to them).
set(own_git ${CMAKE_COMMAND} -E env HOME=${WORK} XDG_CONFIG_HOME=${WORK} GIT_CONFIG_NOSYSTEM=1)
find_package(Git QUIET)
if(GIT_EXECUTABLE)
    file(GLOB_RECURSE tracked LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")
    list(FILTER tracked EXCLUDE REGEX "^build[^/]*/")
    execute_process(COMMAND ${own_git} "${GIT_EXECUTABLE}" init -q WORKING_DIRECTORY "${tree}"
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${own_git} "${GIT_EXECUTABLE}" add -- ${tracked} WORKING_DIRECTORY "${tree}"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()

execute_process(
    COMMAND ${own_git} "${CMAKE_COMMAND}" -S "${tree}" -B "${WORK}/build" -G "${GENERATOR}"
            "-DKESTOVA_CMAKE_DIR=${KESTOVA_CMAKE_DIR}" "-DKESTOVA_QT_HEADERS=${KESTOVA_QT_HEADERS}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if(EXPECT STREQUAL "")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The good tree was refused:\n${output}")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "The configuration went through: ${EXPECT} was not caught")
else()
    string(FIND "${output}" " ${EXPECT}: " named)
    if(named EQUAL -1)
        message(FATAL_ERROR "The configuration stopped without naming ${EXPECT}:\n${output}")
    endif()
endif()
