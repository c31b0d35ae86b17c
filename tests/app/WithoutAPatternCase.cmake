# cmake -DSOURCE=<app/ui/KestovaWindow.cpp> -DOUTPUT=<file> -P WithoutAPatternCase.cmake
#
# Writes the window base with the case of Window::AutoUpdate taken out of its patterns.
file(READ "${SOURCE}" text)
string(REGEX REPLACE "\n[ ]*case W::AutoUpdate:\n[^\n]*\n" "\n" changed "${text}")
if(changed STREQUAL text)
    message(FATAL_ERROR "${SOURCE} has no case of Window::AutoUpdate to take out")
endif()
file(WRITE "${OUTPUT}" "${changed}")
