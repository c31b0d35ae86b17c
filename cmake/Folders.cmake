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
