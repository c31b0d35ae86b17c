# The folder layers' rule, and the list of objects the layer check reads.
#
# The folders are layers in two stacks, the core below the ui (the ranks are in
# cmake/Folders.cmake). A core file includes only core folders at or below its own rank. A
# ui/ file includes any core folder but the core of a window folder other than its own (so
# platform/ui, app/ui, controls/ui and store/ui include no window folder's core), and the ui/
# folders below its own (and its own folder). Two window folders never include each other,
# in either stack, and nothing below startup/, tests/ and bench/ includes them.
#
# The rule is kept by the layer check (cmake/LayerCheck.cmake), a test run after the build:
# it reads the headers the compiler read for each object of the product, from Ninja's
# dependency log, and ranks each header of the tree by the folder it lies in.
include(${CMAKE_CURRENT_LIST_DIR}/Folders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ProductTargets.cmake)

# kestova_write_layer_objects(<file>)
#
# Writes <file> at generation time for cmake/LayerCheck.cmake: the top of the tree, the
# build folder and its generated folder, Ninja, and the objects of every product target
# (kestova_product_targets). Called once every product folder is added.
function(kestova_write_layer_objects file)
    kestova_product_targets(targets)
    set(objects "")
    foreach(target IN LISTS targets)
        string(APPEND objects "$<TARGET_OBJECTS:${target}>;")
    endforeach()
    file(GENERATE OUTPUT "${file}" CONTENT
"set(KESTOVA_TOP \"${CMAKE_SOURCE_DIR}\")
set(KESTOVA_BUILD \"${CMAKE_BINARY_DIR}\")
set(KESTOVA_GENERATED \"${CMAKE_BINARY_DIR}/generated\")
set(KESTOVA_GENERATOR \"${CMAKE_GENERATOR}\")
set(KESTOVA_NINJA \"${CMAKE_MAKE_PROGRAM}\")
set(KESTOVA_OBJECTS \"${objects}\")
")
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
