# Qt Gui's private module, for the text areas, which lay their documents out through a subclass
# of Qt's document layout and weigh their lines by its text engine, both declared in its private
# headers (Debian: qt6-base-private-dev).
#
# kestova_link_qt_gui_private(<target>): links <target> to Qt6::GuiPrivate, or stops the
# configuration saying which package holds the private headers. From Qt 6.9 on, the private
# module is a component of its own; before, asking for it fails. Without the private headers
# the target still exists but names folders that are not there, or (from 6.9) the component is
# not found at all: either way the check here names the package, so the component is asked for
# without REQUIRED, which would stop the configuration first with Qt's own words.
function(kestova_link_qt_gui_private target)
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.9)
        find_package(Qt6 QUIET OPTIONAL_COMPONENTS GuiPrivate)
    endif()
    set(header QtGui/private/qtextdocumentlayout_p.h)
    set(found FALSE)
    if(TARGET Qt6::GuiPrivate)
        get_target_property(dirs Qt6::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS dirs)
            if(EXISTS "${dir}/${header}")
                set(found TRUE)
            endif()
        endforeach()
    endif()
    if(NOT found)
        message(FATAL_ERROR
            "Qt Gui's private header ${header} (Qt ${Qt6_VERSION}) was not found. "
            "The text areas need Qt's private development headers: install the package that "
            "holds them (Debian and Ubuntu: qt6-base-private-dev), or scripts/deps does it.")
    endif()
    target_link_libraries(${target} PRIVATE Qt6::GuiPrivate)
    # The private headers are read knowingly (by the text areas in platform/ui alone): no warning
    # for them at each build.
    target_compile_definitions(${target} PRIVATE QT_NO_PRIVATE_MODULE_WARNING)
endfunction()
