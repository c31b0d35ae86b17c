# kestova_check_core_without_widgets()
#
# The core library is built without Qt Widgets. Every source and header of the product (see
# cmake/Folders.cmake) outside the ui/ folders and startup/ is core code; a core file that
# includes a Qt Widgets header (by its bare name such as <QWidget>, or as <QtWidgets/...>) or
# any header of a ui/ folder (however its name is written: every include is read and found as
# the compiler finds it, see cmake/SourceIncludes.cmake) stops the configuration with the file
# and the line. Runs at every configuration, so a new include is caught before it is built.
include(${CMAKE_CURRENT_LIST_DIR}/Folders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SourceIncludes.cmake)

function(kestova_check_core_without_widgets)
    # The names of every Qt Widgets header, taken from the installed module.
    set(widget_headers "")
    foreach(dir IN LISTS Qt6Widgets_INCLUDE_DIRS)
        if(dir MATCHES "QtWidgets$" AND IS_DIRECTORY "${dir}")
            file(GLOB names RELATIVE "${dir}" "${dir}/*")
            list(APPEND widget_headers ${names})
        endif()
    endforeach()
    # A few forwarding headers carry the same name as the Qt Gui header they forward to.
    foreach(dir IN LISTS Qt6Core_INCLUDE_DIRS Qt6Gui_INCLUDE_DIRS Qt6Sql_INCLUDE_DIRS Qt6Network_INCLUDE_DIRS)
        if(dir MATCHES "Qt(Core|Gui|Sql|Network)$" AND IS_DIRECTORY "${dir}")
            file(GLOB names RELATIVE "${dir}" "${dir}/*")
            list(REMOVE_ITEM widget_headers ${names})
        endif()
    endforeach()
    if(NOT widget_headers)
        message(FATAL_ERROR "The Qt Widgets headers were not found: the core check cannot run")
    endif()

    kestova_product_sources(sources)
    set(faults "")
    foreach(source IN LISTS sources)
        string(REGEX MATCH "^[^/]+" folder "${source}")
        if(source MATCHES "^[^/]+/ui/" OR folder IN_LIST KESTOVA_TOP_FOLDERS)
            continue()
        endif()
        kestova_source_includes(includes "${CMAKE_SOURCE_DIR}" "${source}")
        foreach(entry IN LISTS includes)
            string(REGEX MATCH "^([0-9]+)\\|([^|]*)\\|(.)(.*)(.)$" parts "${entry}")
            set(fault "${source}:${CMAKE_MATCH_1}: #include ${CMAKE_MATCH_3}${CMAKE_MATCH_4}${CMAKE_MATCH_5}")
            set(file "${CMAKE_MATCH_2}")
            set(name "${CMAKE_MATCH_4}")
            if(file MATCHES "^[^/]+/ui/")
                if(NOT name STREQUAL file)
                    string(APPEND fault " (${file})")
                endif()
                list(APPEND faults "${fault}")
            elseif(file STREQUAL "" AND (name MATCHES "^QtWidgets/" OR name IN_LIST widget_headers))
                list(APPEND faults "${fault}")
            endif()
        endforeach()
    endforeach()
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "Core code must not include Qt Widgets or a ui/ header "
                            "(move the file into a ui/ folder):\n  ${text}")
    endif()
endfunction()
