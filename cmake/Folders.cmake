# The program's folders: one list for the layers, the libraries and the folder checks.
#
# The folders are layers in two stacks, the core below the ui:
#
#   core: platform < app (resources beside it) < store < controls < the window folders < startup
#   ui:   platform/ui < app/ui < controls/ui < store/ui < the window folders' ui/ < startup
#
# Each row names a folder, its rank among the core folders and the rank of its ui/ folder.
# The window folders sit side by side; startup/ sits on top of both stacks, and tests/ and
# bench/ above everything: nothing below includes them. resources/ is the picture generator,
# a tool beside app/. KESTOVA_SUBSYSTEMS is the folders whose code goes into the libraries.
#
#      folder      core  ui
set(KESTOVA_FOLDER_RANKS
    platform     1    1
    app          2    2
    resources    2    2
    store        3    4
    controls     4    3
    mainwindow   5    5
    crypto       5    5
    gridview     5    5
    viewer       5    5
    settings     5    5
    startup      6    6
    tests        7    7
    bench        7    7)
set(KESTOVA_WINDOW_FOLDERS mainwindow crypto gridview viewer settings)
set(KESTOVA_TOP_FOLDERS startup tests bench)

set(KESTOVA_FOLDERS "")
set(KESTOVA_SUBSYSTEMS "")
list(LENGTH KESTOVA_FOLDER_RANKS _kestova_cells)
math(EXPR _kestova_last "${_kestova_cells} - 1")
foreach(_kestova_at RANGE 0 ${_kestova_last} 3)
    math(EXPR _kestova_core "${_kestova_at} + 1")
    math(EXPR _kestova_ui "${_kestova_at} + 2")
    list(GET KESTOVA_FOLDER_RANKS ${_kestova_at} _kestova_folder)
    list(GET KESTOVA_FOLDER_RANKS ${_kestova_core} KESTOVA_CORE_RANK_${_kestova_folder})
    list(GET KESTOVA_FOLDER_RANKS ${_kestova_ui} KESTOVA_UI_RANK_${_kestova_folder})
    list(APPEND KESTOVA_FOLDERS ${_kestova_folder})
    if(NOT _kestova_folder IN_LIST KESTOVA_TOP_FOLDERS)
        list(APPEND KESTOVA_SUBSYSTEMS ${_kestova_folder})
    endif()
endforeach()

# The folders that are not the product: the tests and benchmarks, the scripts and the guide.
set(KESTOVA_NOT_PRODUCT tests bench scripts docs)

# What the folder checks read as C and C++ (a name ending in ".in" is read as the file it
# becomes), and the kinds of file they know to be no source. A product file of any other
# kind stops the configuration: the compiler reads a file whatever its name, so a new kind
# is named here before it is used.
set(KESTOVA_SOURCE_EXTENSIONS h hh hpp hxx h++ hp inl ipp ixx tpp tcc txx inc
                              c cc cpp cxx c++ cp cppm m mm)
set(KESTOVA_OTHER_EXTENSIONS txt cmake md sql json png jpg svg rtf html fodt
                             gitignore gitattributes clang-format orig rej)

# kestova_product_sources(<out-var>)
#
# Every C and C++ source and header of the product, relative to the top of the tree: every
# file git tracks, or would track (untracked and not ignored), outside tests/, bench/,
# scripts/ and docs/. Outside a git checkout, every file of the tree. Files under a folder
# named build* that git does not track, and under the build folder, are never read.
#
# A source at the top of the tree, or in a folder with no rank in KESTOVA_FOLDER_RANKS, and
# a product file of a kind not named above stop the configuration, naming the file.
function(kestova_product_sources out)
    get_property(known GLOBAL PROPERTY KESTOVA_PRODUCT_SOURCES SET)
    if(known)
        get_property(sources GLOBAL PROPERTY KESTOVA_PRODUCT_SOURCES)
        set(${out} "${sources}" PARENT_SCOPE)
        return()
    endif()

    file(REAL_PATH "${CMAKE_SOURCE_DIR}" top)
    file(REAL_PATH "${CMAKE_BINARY_DIR}" build)
    file(RELATIVE_PATH build "${top}" "${build}")
    find_package(Git QUIET)
    set(checkout "")
    if(GIT_EXECUTABLE)
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
                        WORKING_DIRECTORY "${top}" RESULT_VARIABLE failed
                        OUTPUT_VARIABLE checkout OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(failed)
            set(checkout "")
        elseif(checkout)
            file(REAL_PATH "${checkout}" checkout)
        endif()
    endif()
    if(checkout STREQUAL top)
        foreach(kind cached others)
            execute_process(COMMAND "${GIT_EXECUTABLE}" -c core.quotePath=off ls-files --${kind} --exclude-standard
                            WORKING_DIRECTORY "${top}" RESULT_VARIABLE failed OUTPUT_VARIABLE listed)
            if(failed)
                message(FATAL_ERROR "git ls-files failed in ${top}: the folder checks cannot run")
            endif()
            # A name git has to quote (a line end, a tab, a quote or a backslash in it), or one
            # with a ";", is kept as written and stops the configuration below.
            string(REPLACE ";" "?" listed "${listed}")
            string(REPLACE "\n" ";" files_${kind} "${listed}")
            if(kind STREQUAL "others")
                list(FILTER files_${kind} EXCLUDE REGEX "(^|/)build[^/]*/")
            endif()
        endforeach()
        set(files ${files_cached} ${files_others})
    else()
        file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${top}" "${top}/*")
        list(FILTER files EXCLUDE REGEX "(^|/)(build[^/]*|\\.git)/")
    endif()
    list(SORT files)
    list(REMOVE_DUPLICATES files)

    set(sources "")
    set(faults "")
    foreach(file IN LISTS files)
        string(REGEX MATCH "^[^/]+/" folder "${file}")
        string(REGEX REPLACE "/$" "" folder "${folder}")
        string(FIND "${file}" "${build}/" in_build)
        if(folder IN_LIST KESTOVA_NOT_PRODUCT OR in_build EQUAL 0)
            continue()
        endif()
        if(file MATCHES "^\"|[?]")
            list(APPEND faults "${file}: a file name the folder checks cannot read")
            continue()
        elseif(NOT EXISTS "${top}/${file}" OR IS_DIRECTORY "${top}/${file}")
            continue() # deleted, not yet committed
        endif()
        get_filename_component(name "${file}" NAME)
        string(REGEX REPLACE "\\.in$" "" name "${name}")
        string(TOLOWER "${name}" name)
        set(kind "")
        if(name MATCHES "\\.([^.]+)$")
            set(kind "${CMAKE_MATCH_1}")
        endif()
        if(kind IN_LIST KESTOVA_OTHER_EXTENSIONS)
            continue()
        elseif(NOT kind IN_LIST KESTOVA_SOURCE_EXTENSIONS)
            file(READ "${top}/${file}" start LIMIT 2)
            if(kind STREQUAL "" AND start MATCHES "^#!")
                continue() # a script
            endif()
            list(APPEND faults "${file}: a kind of file the folder checks do not read (name it in cmake/Folders.cmake as a source or as none)")
        elseif(folder STREQUAL "")
            list(APPEND faults "${file}: a source at the top of the tree has no place in the folder layers")
        elseif(NOT folder IN_LIST KESTOVA_FOLDERS)
            list(APPEND faults "${file}: the folder ${folder}/ holds sources and has no place in the folder layers (give it a rank in cmake/Folders.cmake)")
        else()
            list(APPEND sources "${file}")
            set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${top}/${file}")
        endif()
    endforeach()
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "A file of the product has no place in the folder checks "
                            "(see docs/ARCHITECTURE.md):\n  ${text}")
    endif()
    set_property(GLOBAL PROPERTY KESTOVA_PRODUCT_SOURCES "${sources}")
    set(${out} "${sources}" PARENT_SCOPE)
endfunction()
