# kestova_check_folder_layers()
#
# The folders are layers in two stacks, the core below the ui (the ranks are in
# cmake/Folders.cmake). A core file includes only core folders at or below its own rank. A
# ui/ file includes any core folder but the core of a window folder other than its own (so
# platform/ui, app/ui, controls/ui and store/ui include no window folder's core), and the ui/
# folders below its own (and its own folder). Two window folders never include each other,
# in either stack, and nothing below startup/, tests/ and bench/ includes them.
#
# Every C and C++ source and header of the product is read (cmake/Folders.cmake), and every
# include in it, however it is written, is ranked by the file of the tree it names, found as
# the compiler finds it (see cmake/SourceIncludes.cmake): "../../gridview/ui/wGridView.h",
# <mainwindow/ui/wMain.h> and "app/../store/mDataBase.h" are ranked as the files they name;
# a name that is no file of the tree (<QString>) is not ranked; a file of the tree outside
# every ranked folder is against the layers. An include against the stacks stops the
# configuration with the file and the line.
include(${CMAKE_CURRENT_LIST_DIR}/Folders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SourceIncludes.cmake)

function(kestova_check_folder_layers)
    kestova_product_sources(sources)
    set(faults "")
    foreach(source IN LISTS sources)
        string(REGEX MATCH "^([^/]+)/(ui/)?" parts "${source}")
        set(folder "${CMAKE_MATCH_1}")
        # startup/ sits on top of both stacks.
        if(folder STREQUAL "startup" OR CMAKE_MATCH_2)
            set(own_ui TRUE)
        else()
            set(own_ui FALSE)
        endif()
        kestova_source_includes(includes "${CMAKE_SOURCE_DIR}" "${source}")
        foreach(entry IN LISTS includes)
            string(REGEX MATCH "^([0-9]+)\\|([^|]*)\\|(.)(.*)(.)$" parts "${entry}")
            set(number "${CMAKE_MATCH_1}")
            set(file "${CMAKE_MATCH_2}")
            set(written "${CMAKE_MATCH_3}${CMAKE_MATCH_4}${CMAKE_MATCH_5}")
            set(name "${CMAKE_MATCH_4}")
            if(file STREQUAL "")
                continue()
            endif()
            set(target "")
            set(target_ui FALSE)
            if(file MATCHES "^([^/]+)/(ui/)?")
                set(target "${CMAKE_MATCH_1}")
                if(CMAKE_MATCH_2)
                    set(target_ui TRUE)
                endif()
            endif()
            kestova_include_allowed(allowed "${folder}" ${own_ui} "${target}" ${target_ui})
            if(NOT allowed)
                set(fault "${source}:${number}: #include ${written}")
                if(NOT name STREQUAL file)
                    string(APPEND fault " (${file})")
                endif()
                list(APPEND faults "${fault}")
            endif()
        endforeach()
    endforeach()
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "An include runs against the folder layers "
                            "(see docs/ARCHITECTURE.md):\n  ${text}")
    endif()
endfunction()

# kestova_include_allowed(<out-var> <folder> <own-ui> <target> <target-ui>)
#
# Whether a file of <folder> (of its ui/ folder when <own-ui>) may include a file of <target>
# (of its ui/ folder when <target-ui>).
function(kestova_include_allowed out folder own_ui target target_ui)
    set(${out} FALSE PARENT_SCOPE)
    if(NOT target IN_LIST KESTOVA_FOLDERS)
        return() # the top of the tree, or a folder with no rank
    endif()
    if(target STREQUAL folder)
        if(own_ui OR NOT target_ui)
            set(${out} TRUE PARENT_SCOPE)
        endif()
        return()
    endif()
    if(target IN_LIST KESTOVA_TOP_FOLDERS)
        return()
    endif()
    if(target IN_LIST KESTOVA_WINDOW_FOLDERS AND (own_ui OR folder IN_LIST KESTOVA_WINDOW_FOLDERS))
        # A window folder's files are its own: only startup/ reaches into them.
        if(NOT folder STREQUAL "startup")
            return()
        endif()
    endif()
    if(own_ui)
        if(target_ui AND NOT KESTOVA_UI_RANK_${target} LESS KESTOVA_UI_RANK_${folder})
            return()
        endif()
    elseif(target_ui OR KESTOVA_CORE_RANK_${target} GREATER KESTOVA_CORE_RANK_${folder})
        return()
    endif()
    set(${out} TRUE PARENT_SCOPE)
endfunction()
