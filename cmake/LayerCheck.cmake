# cmake -DOBJECTS=<build>/layers/objects.cmake -P cmake/LayerCheck.cmake
#
# The layer check: a test run after the build (ctest's "FolderLayers", which scripts/test and
# CI run), never a build step. For each object of each product target it reads the headers
# the compiler read, as Ninja's dependency log records them (`ninja -t deps`, read only), and
# fails, naming the source and the header, when
#
# - a header of the tree lies in a folder the source's folder may not include (the folder
#   layers: kestova_include_allowed in cmake/FolderLayers.cmake), or in no ranked folder;
# - a core source (outside the ui/ folders and startup/) read a Qt Widgets header (headers
#   outside the tree and the build are not ranked: the system's and Qt's, but Qt Widgets');
# - a header of the build folder was read that is neither the generated code of a source
#   (automoc's) nor a header of its generated folder made from a template of the tree
#   (app/ProgramVersion.h.in makes generated/ProgramVersion.h, ranked as app/); a header in a
#   folder below the generated one is ranked as that folder of the tree;
# - an object has no record, or one older than the object (build first, then check).
#
# Automoc compiles the moc files of a target into one object, mocs_compilation.cpp: each moc
# file is ranked as the header it was made from, and the headers the compiler read next
# (until the next moc file) are that header's.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/FolderLayers.cmake)
include("${OBJECTS}")

if(NOT KESTOVA_GENERATOR MATCHES "Ninja")
    message(FATAL_ERROR "The layer check reads Ninja's dependency log: configure the build with -G Ninja")
endif()
file(REAL_PATH "${KESTOVA_TOP}" top)
file(REAL_PATH "${KESTOVA_BUILD}" build)
set(generated "${build}/generated")

set(objects "")
foreach(object IN LISTS KESTOVA_OBJECTS)
    if(object STREQUAL "")
        continue()
    endif()
    file(RELATIVE_PATH object "${KESTOVA_BUILD}" "${object}")
    list(APPEND objects "${object}")
endforeach()
list(REMOVE_DUPLICATES objects)
if(NOT objects)
    message(FATAL_ERROR "The product has no objects to check")
endif()

# -n: the log is only read, neither compacted nor written.
execute_process(COMMAND "${KESTOVA_NINJA}" -C "${KESTOVA_BUILD}" -n -t deps ${objects}
                RESULT_VARIABLE failed OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(failed)
    message(FATAL_ERROR "ninja -t deps failed in ${KESTOVA_BUILD}:\n${errors}")
endif()

# Only the headers of the tree and the build, and Qt Widgets', are looked at: a path of the
# record is relative to the build folder or absolute.
string(REGEX REPLACE "[][;]" "?" text "${text}")
foreach(prefix IN ITEMS "${KESTOVA_TOP}" "${KESTOVA_BUILD}" "${top}" "${build}")
    string(REPLACE "\n    ${prefix}/" "\n   +${prefix}/" text "${text}")
endforeach()
string(REGEX REPLACE "\n    (/[^\n]*/QtWidgets/)" "\n   +\\1" text "${text}")
string(REGEX REPLACE "\n    /[^\n]*" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

# kestova_place(<path>): sets kind (tree, generated, autogen, build, widgets or other), name
# (as the fault names it) and, for the tree and the generated folder, folder and ui (whether
# it lies in the folder's ui/).
macro(kestova_place path)
    set(kind other)
    set(name "${path}")
    set(folder "")
    set(ui FALSE)
    set(rel "")
    string(FIND "${path}" "${build}/" _in_build)
    string(FIND "${path}" "${top}/" _in_tree)
    if(_in_build EQUAL 0)
        file(RELATIVE_PATH name "${build}" "${path}")
        if(name MATCHES "^generated/(.*)$")
            set(kind generated)
            set(rel "${CMAKE_MATCH_1}")
            if(NOT rel MATCHES "/")
                # A header at the generated folder's top ranks as its template.
                get_filename_component(_file "${rel}" NAME)
                file(GLOB _templates RELATIVE "${top}" "${top}/*/${_file}.in" "${top}/*/ui/${_file}.in")
                set(rel "")
                if(_templates)
                    list(GET _templates 0 rel)
                endif()
            endif()
        elseif(name MATCHES "(^|/)[^/]+_autogen/")
            set(kind autogen)
        else()
            set(kind build)
        endif()
    elseif(_in_tree EQUAL 0)
        set(kind tree)
        file(RELATIVE_PATH rel "${top}" "${path}")
        set(name "${rel}")
    elseif(path MATCHES "/(QtWidgets/.*)$")
        set(kind widgets)
        set(name "${CMAKE_MATCH_1}")
    endif()
    if(rel MATCHES "^([^/]+)/(ui/)?.")
        set(folder "${CMAKE_MATCH_1}")
        if(CMAKE_MATCH_2)
            set(ui TRUE)
        endif()
    endif()
endmacro()

# kestova_rank_source(<path>): the place whose rank the next headers are checked against.
macro(kestova_rank_source path)
    kestova_place("${path}")
    set(source "${name}")
    set(source_folder "${folder}")
    set(ranked FALSE)
    if((kind STREQUAL "tree" OR kind STREQUAL "generated") AND folder IN_LIST KESTOVA_FOLDERS)
        set(ranked TRUE)
        set(source_ui ${ui})
        if(folder STREQUAL "startup")
            set(source_ui TRUE) # startup/ sits on top of both stacks
        endif()
        set(source_core TRUE)
        if(source_ui OR folder IN_LIST KESTOVA_TOP_FOLDERS)
            set(source_core FALSE)
        endif()
    else()
        list(APPEND faults "${name}: a source outside the ranked folders (give its folder a rank in cmake/Folders.cmake)")
    endif()
endmacro()

set(faults "")
set(state none)
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    elseif(NOT line MATCHES "^   [ +]")
        # The record of one object: "<object>: #deps N, deps mtime T (VALID|STALE)".
        set(state first)
        if(line MATCHES "^(.*): deps not found$")
            list(APPEND faults "${CMAKE_MATCH_1}: no record of the headers its compiler read (build, then check)")
            set(state none)
        elseif(line MATCHES "^(.*): #deps [0-9]+, deps mtime [0-9]+ \\(STALE\\)$")
            list(APPEND faults "${CMAKE_MATCH_1}: the record of the headers its compiler read is older than the object (build, then check)")
        elseif(NOT line MATCHES "^.*: #deps [0-9]+, deps mtime [0-9]+ \\(VALID\\)$")
            message(FATAL_ERROR "ninja -t deps printed a line the check cannot read:\n${line}")
        endif()
        continue()
    elseif(state STREQUAL "none")
        continue()
    endif()

    string(SUBSTRING "${line}" 4 -1 path)
    if(NOT IS_ABSOLUTE "${path}")
        set(path "${KESTOVA_BUILD}/${path}")
    endif()
    file(REAL_PATH "${path}" path)

    if(state STREQUAL "first")
        # The first path of a record is the object's source.
        set(state headers)
        if(path MATCHES "_autogen/mocs_compilation\\.cpp$")
            set(state mocs)
            set(ranked FALSE)
        else()
            kestova_rank_source("${path}")
        endif()
        continue()
    endif()

    kestova_place("${path}")
    if(state STREQUAL "mocs" AND kind STREQUAL "autogen" AND name MATCHES "/moc_[^/]*\\.cpp$")
        # A moc file opens with the header it was made from.
        file(STRINGS "${path}" made_from REGEX "^#include \"" LIMIT_COUNT 1)
        string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" made_from "${made_from}")
        get_filename_component(moc_folder "${path}" DIRECTORY)
        get_filename_component(made_from "${made_from}" ABSOLUTE BASE_DIR "${moc_folder}")
        file(REAL_PATH "${made_from}" made_from)
        kestova_rank_source("${made_from}")
        continue()
    endif()
    if(NOT ranked)
        continue()
    endif()

    if(kind STREQUAL "tree" OR (kind STREQUAL "generated" AND NOT rel STREQUAL ""))
        # Folder names are words: the answer for a pair of places is kept.
        set(key "allowed_${source_folder}_${source_ui}_${folder}_${ui}")
        if(NOT DEFINED ${key})
            kestova_include_allowed(${key} "${source_folder}" ${source_ui} "${folder}" ${ui})
        endif()
        if(NOT ${key})
            set(fault "${source} reads ${name}")
            if(kind STREQUAL "generated")
                string(APPEND fault " (ranked as ${rel})")
            endif()
            list(APPEND faults "${fault}")
        endif()
    elseif(kind STREQUAL "generated")
        get_filename_component(file "${name}" NAME)
        list(APPEND faults "${source} reads ${name}, which no template of the tree makes (<folder>/${file}.in)")
    elseif(kind STREQUAL "build")
        list(APPEND faults "${source} reads ${name}, a file of the build folder outside its generated folder")
    elseif(kind STREQUAL "widgets" AND source_core)
        list(APPEND faults "${source} reads ${name} (the core is built without Qt Widgets: move the file into a ui/ folder)")
    endif()
endforeach()

list(LENGTH objects count)
if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "The headers the compiler read run against the folder layers "
                        "(see docs/ARCHITECTURE.md):\n  ${text}")
endif()
message(STATUS "The layer check read the headers of ${count} objects: every one keeps the layers")
