# cmake -DCASE=<case> -DEXPECT=<file:line> -DFIXTURES=<dir> -DWORK=<dir>
#       -DKESTOVA_CMAKE_DIR=<dir> -DKESTOVA_QT_HEADERS=<dir> -DGENERATOR=<generator>
#       -P ConfigureFixture.cmake
#
# Lays out a fixture tree in WORK and configures it with the program's folder checks. The
# case "Good" is the tree of fixtures/Good, and its configuration must go through. Any other
# case is that tree with the files of fixtures/<case> laid over it (@TREE@ in them becomes the
# tree's path), and its configuration must stop and name the include at EXPECT.
set(tree "${WORK}/tree")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${FIXTURES}/Good/" DESTINATION "${tree}")
if(NOT CASE STREQUAL "Good")
    set(TREE "${tree}")
    file(GLOB_RECURSE files RELATIVE "${FIXTURES}/${CASE}" "${FIXTURES}/${CASE}/*")
    if(NOT files)
        message(FATAL_ERROR "No fixture files for ${CASE}")
    endif()
    foreach(file IN LISTS files)
        configure_file("${FIXTURES}/${CASE}/${file}" "${tree}/${file}" @ONLY)
    endforeach()
endif()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${tree}" -B "${WORK}/build" -G "${GENERATOR}"
            "-DKESTOVA_CMAKE_DIR=${KESTOVA_CMAKE_DIR}" "-DKESTOVA_QT_HEADERS=${KESTOVA_QT_HEADERS}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if(CASE STREQUAL "Good")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The good tree was refused:\n${output}")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "The configuration went through: the include at ${EXPECT} was not caught")
else()
    string(FIND "${output}" " ${EXPECT}: #include " named)
    if(named EQUAL -1)
        message(FATAL_ERROR "The configuration stopped without naming the include at ${EXPECT}:\n${output}")
    endif()
endif()
