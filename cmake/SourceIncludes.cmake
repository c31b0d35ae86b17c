# kestova_source_includes(<out-var> <root> <source>)
#
# Every include directive of <source> (a path relative to <root>), however it is written:
# quoted or angled, with spaces or comments between its parts, after the end of a comment,
# split over lines with a backslash, with "#" or "%:". Each entry of <out-var> is
# "<line>|<file>|<written>": the line the directive starts on; the file of the tree it names,
# relative to <root>, or nothing when the name is no file of the tree (such as <QString>);
# and the name as written, in its quotes or angle brackets. The name is looked up as the
# compiler looks it up: a quoted name in the including file's folder first, then at the top
# of the tree; an angled name at the top of the tree; the file found is followed through
# ".." and links to the file it is.
#
# The file is read whole, as the compiler reads it (a byte-order mark, CR LF or lone CR line
# ends, form feeds and vertical tabs, a backslash with spaces after it at a line's end), and
# cut at its line ends only: nothing a line holds (";", "[", "]") splits it or joins it to the
# next, as it would in a list of lines read with file(STRINGS). A "|", ";", "[", "]" or "\"
# in a written name is given as "?".
function(kestova_source_includes out root source)
    string(ASCII 1 splice)
    string(ASCII 2 backslash)
    string(ASCII 3 semicolon)
    string(ASCII 4 open)
    string(ASCII 5 close)
    string(ASCII 11 vertical_tab)
    string(ASCII 12 form_feed)
    string(ASCII 239 187 191 byte_order_mark)
    file(READ "${root}/${source}" text)
    # Read as the compiler reads: a byte-order mark at the start is no text; CR LF, a lone CR
    # and LF each end a line; a form feed or vertical tab is a space; a backslash followed by
    # spaces or tabs at a line's end still joins the next line to it.
    string(SUBSTRING "${text}" 0 3 head)
    if(head STREQUAL byte_order_mark)
        string(SUBSTRING "${text}" 3 -1 text)
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\r" "\n" text "${text}")
    string(REPLACE "${vertical_tab}" " " text "${text}")
    string(REPLACE "${form_feed}" " " text "${text}")
    string(REGEX REPLACE "\\\\[ \t]*\n" "${splice}" text "${text}")
    string(REPLACE "\\" "${backslash}" text "${text}")
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REPLACE "[" "${open}" text "${text}")
    string(REPLACE "]" "${close}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")

    file(REAL_PATH "${root}" top)
    get_filename_component(folder "${source}" DIRECTORY)
    set(found "")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        set(start ${number})
        # A backslash at a line's end joins the next line to it: the directive is read whole
        # and the lines it spans are counted.
        string(FIND "${line}" "${splice}" at)
        if(NOT at EQUAL -1)
            string(LENGTH "${line}" before)
            string(REPLACE "${splice}" "" line "${line}")
            string(LENGTH "${line}" after)
            math(EXPR number "${number} + ${before} - ${after}")
        endif()
        if(NOT line MATCHES "#|%:")
            continue()
        endif()
        # A comment within the line counts as a space.
        if(line MATCHES "/\\*")
            string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " line "${line}")
        endif()
        if(NOT line MATCHES "^(.*\\*/)?[ \t]*(#|%:)[ \t]*(include_next|include|import)[ \t]*(\"[^\"]*\"|<[^>]*>)")
            continue()
        endif()
        set(written "${CMAKE_MATCH_4}")
        string(LENGTH "${written}" length)
        math(EXPR length "${length} - 2")
        string(SUBSTRING "${written}" 1 ${length} name)
        string(REPLACE "${backslash}" "\\" name "${name}")
        string(REPLACE "${semicolon}" ";" name "${name}")
        string(REPLACE "${open}" "[" name "${name}")
        string(REPLACE "${close}" "]" name "${name}")

        set(file "")
        if(IS_ABSOLUTE "${name}")
            if(EXISTS "${name}" AND NOT IS_DIRECTORY "${name}")
                set(file "${name}")
            endif()
        elseif(written MATCHES "^\"" AND EXISTS "${root}/${folder}/${name}"
               AND NOT IS_DIRECTORY "${root}/${folder}/${name}")
            set(file "${root}/${folder}/${name}")
        elseif(EXISTS "${root}/${name}" AND NOT IS_DIRECTORY "${root}/${name}")
            set(file "${root}/${name}")
        endif()
        if(file)
            file(REAL_PATH "${file}" file)
            string(FIND "${file}" "${top}/" inside)
            if(inside EQUAL 0)
                file(RELATIVE_PATH file "${top}" "${file}")
            else()
                set(file "")
            endif()
        endif()

        string(REGEX REPLACE "[|;]|\\[|\\]" "?" file "${file}")
        string(REGEX REPLACE "[|${backslash}${semicolon}${open}${close}]" "?" written "${written}")
        list(APPEND found "${start}|${file}|${written}")
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()
