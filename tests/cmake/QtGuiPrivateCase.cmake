# cmake -DCASE=<case> -DWORK=<dir> -DKESTOVA_CMAKE_DIR=<dir> -DGENERATOR=<generator>
#       -P QtGuiPrivateCase.cmake
#
# Configures a small project that finds Qt and links a library to Qt Gui's private module as
# the program's top CMakeLists.txt does, against a stand-in Qt 6.9 laid out in WORK, whose
# package finds its components as Qt's own does (a required component not found makes the
# whole package not found). The cases:
#   Missing         the component GuiPrivate is not there (Qt 6.9 without Debian's
#                   qt6-base-private-dev): the configuration stops naming the package;
#   HeadersMissing  the component is there but its folders hold no private header: the same;
#   Present         the component and its header are there: the configuration goes through
#                   and the library links Qt6::GuiPrivate.
set(package "qt6-base-private-dev")
file(REMOVE_RECURSE "${WORK}")
set(qt "${WORK}/qt/lib/cmake")
file(WRITE "${qt}/Qt6/Qt6Config.cmake" [=[
set(Qt6_VERSION 6.9.0)
foreach(component IN LISTS Qt6_FIND_COMPONENTS)
    find_package(Qt6${component} QUIET CONFIG PATHS "${CMAKE_CURRENT_LIST_DIR}/.." NO_DEFAULT_PATH)
    if(NOT Qt6${component}_FOUND AND Qt6_FIND_REQUIRED_${component})
        set(Qt6_FOUND FALSE)
        set(Qt6_NOT_FOUND_MESSAGE "Failed to find required Qt component \"${component}\".")
    endif()
endforeach()
]=])
if(NOT CASE STREQUAL "Missing")
    file(WRITE "${qt}/Qt6GuiPrivate/Qt6GuiPrivateConfig.cmake" [=[
if(NOT TARGET Qt6::GuiPrivate)
    add_library(Qt6::GuiPrivate INTERFACE IMPORTED)
    set_target_properties(Qt6::GuiPrivate PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
]=])
endif()
if(CASE STREQUAL "Present")
    file(WRITE "${WORK}/qt/include/QtGui/private/qtextdocumentlayout_p.h" "")
endif()
file(WRITE "${WORK}/project/probe.cpp" "int probe() { return 0; }\n")
file(WRITE "${WORK}/project/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(Probe LANGUAGES CXX)
find_package(Qt6 REQUIRED CONFIG)
include(\"${KESTOVA_CMAKE_DIR}/QtGuiPrivate.cmake\")
add_library(probe STATIC probe.cpp)
kestova_link_qt_gui_private(probe)
get_target_property(links probe LINK_LIBRARIES)
message(STATUS \"probe links: \${links}\")
")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/project" -B "${WORK}/build" -G "${GENERATOR}"
                        "-DCMAKE_PREFIX_PATH=${WORK}/qt" -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(CASE STREQUAL "Present")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The configuration with the private module stopped:\n${output}")
    endif()
    string(FIND "${output}" "probe links: Qt6::GuiPrivate" linked)
    if(linked EQUAL -1)
        message(FATAL_ERROR "The library does not link Qt6::GuiPrivate:\n${output}")
    endif()
    return()
endif()
if(result EQUAL 0)
    message(FATAL_ERROR "The configuration without the private headers went through:\n${output}")
endif()
string(FIND "${output}" "${package}" named)
if(named EQUAL -1)
    message(FATAL_ERROR "The configuration stopped without naming ${package}:\n${output}")
endif()
