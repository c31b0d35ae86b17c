# kestova_check_folder_layers()
#
# The folders are layers in two stacks, the core below the ui:
#
#   core: platform < app < store < controls < the window folders < startup
#   ui:   platform/ui < app/ui < controls/ui < store/ui < the window folders' ui/ < startup
#
# (the window folders, side by side: mainwindow, crypto, gridview, viewer, settings).
# A core file includes only core folders at or below its own rank; a ui/ file includes any
# core folder and the ui/ folders below its own (and its own folder); two window folders never
# include each other, in either stack. Every include is read, however it is written, and
# ranked by the file of the tree it names, found as the compiler finds it (see
# cmake/SourceIncludes.cmake): "../../gridview/ui/wGridView.h", <mainwindow/ui/wMain.h> and
# "app/../store/mDataBase.h" are ranked as the files they name; a name that is no file of
# the tree (<QString>) is not ranked. An include against the stacks stops the configuration
# with the file and the line.
include(${CMAKE_CURRENT_LIST_DIR}/SourceIncludes.cmake)

function(kestova_check_folder_layers)
    set(windows mainwindow crypto gridview viewer settings)
    set(core_rank_platform 0)
    set(core_rank_app 1)
    set(core_rank_store 2)
    set(core_rank_controls 3)
    foreach(w IN LISTS windows)
        set(core_rank_${w} 4)
    endforeach()
    set(core_rank_startup 5)
    set(ui_rank_platform 0)
    set(ui_rank_app 1)
    set(ui_rank_controls 2)
    set(ui_rank_store 3)
    foreach(w IN LISTS windows)
        set(ui_rank_${w} 4)
    endforeach()
    set(ui_rank_startup 5)
    set(folders platform app store controls ${windows} startup)

    set(faults "")
    foreach(folder IN LISTS folders)
        file(GLOB_RECURSE sources RELATIVE "${CMAKE_SOURCE_DIR}"
             "${CMAKE_SOURCE_DIR}/${folder}/*.h" "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
        foreach(source IN LISTS sources)
            # startup/ sits on top of both stacks.
            if(folder STREQUAL "startup" OR source MATCHES "^[^/]+/ui/")
                set(own_ui TRUE)
            else()
                set(own_ui FALSE)
            endif()
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${source}")
            kestova_source_includes(includes "${CMAKE_SOURCE_DIR}" "${source}")
            foreach(entry IN LISTS includes)
                string(REGEX MATCH "^([0-9]+)\\|([^|]*)\\|(.)(.*)(.)$" parts "${entry}")
                set(number "${CMAKE_MATCH_1}")
                set(file "${CMAKE_MATCH_2}")
                set(written "${CMAKE_MATCH_3}${CMAKE_MATCH_4}${CMAKE_MATCH_5}")
                set(name "${CMAKE_MATCH_4}")
                if(NOT file MATCHES "^([^/]+)/(ui/)?")
                    continue()
                endif()
                set(target "${CMAKE_MATCH_1}")
                if(CMAKE_MATCH_2)
                    set(target_ui TRUE)
                else()
                    set(target_ui FALSE)
                endif()
                list(FIND folders "${target}" known)
                if(known EQUAL -1)
                    continue()
                endif()
                set(allowed TRUE)
                if(NOT target STREQUAL folder AND target IN_LIST windows AND folder IN_LIST windows)
                    set(allowed FALSE)
                elseif(target STREQUAL "startup" AND NOT folder STREQUAL "startup")
                    # startup/ is on top of both stacks: nothing below includes it.
                    set(allowed FALSE)
                elseif(own_ui)
                    if(target_ui AND NOT target STREQUAL folder
                       AND NOT ui_rank_${target} LESS ui_rank_${folder})
                        set(allowed FALSE)
                    endif()
                else()
                    if(target_ui OR core_rank_${target} GREATER core_rank_${folder})
                        set(allowed FALSE)
                    endif()
                endif()
                if(NOT allowed)
                    set(fault "${source}:${number}: #include ${written}")
                    if(NOT name STREQUAL file)
                        string(APPEND fault " (${file})")
                    endif()
                    list(APPEND faults "${fault}")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "An include runs against the folder layers "
                            "(see docs/ARCHITECTURE.md):\n  ${text}")
    endif()
endfunction()
