# The names in a panel file, as a C++ header, so that a name the code writes can be checked
# when it compiles. A panel file (.uir) holds Qt Designer forms in a <panels> container;
# each form's top-level widget names a panel, every widget inside it a control.
#
# Included: vantrel_panel_names(TARGET UIR HEADER NAMESPACE) adds TARGET, which writes
# HEADER from UIR whenever UIR changes. Run with cmake -DUIR=... -DHEADER=...
# -DNAMESPACE=... -P PanelNames.cmake: writes HEADER now.

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(VANTREL_PANEL_NAMES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

    function(vantrel_panel_names target uir header namespace)
        # The stamp marks the run; the header itself keeps its time when the names did not
        # change, so moving a control on a panel rebuilds nothing.
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
        add_custom_command(OUTPUT ${stamp}
                           BYPRODUCTS ${header}
                           COMMAND ${CMAKE_COMMAND} -DUIR=${uir} -DHEADER=${header}
                                   -DNAMESPACE=${namespace} -P ${VANTREL_PANEL_NAMES_SCRIPT}
                           COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                           DEPENDS ${uir} ${VANTREL_PANEL_NAMES_SCRIPT}
                           COMMENT "Listing the panels and controls of ${uir}"
                           VERBATIM)
        add_custom_target(${target} DEPENDS ${stamp})
    endfunction()
    return()
endif()

cmake_minimum_required(VERSION 3.25)
foreach(variable UIR HEADER NAMESPACE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "PanelNames.cmake: -D${variable}=... is missing")
    endif()
endforeach()

file(READ ${UIR} text)
# Comments may hold anything, markup too.
while(TRUE)
    string(FIND "${text}" "<!--" begin)
    if(begin EQUAL -1)
        break()
    endif()
    string(SUBSTRING "${text}" ${begin} -1 rest)
    string(FIND "${rest}" "-->" length)
    if(length EQUAL -1)
        message(FATAL_ERROR "${UIR}: a comment does not end")
    endif()
    math(EXPR after "${begin} + ${length} + 3")
    string(SUBSTRING "${text}" 0 ${begin} before)
    string(SUBSTRING "${text}" ${after} -1 rest)
    set(text "${before}${rest}")
endwhile()

# Form starts and widget tags, in document order: the first widget of a form is its panel.
string(REGEX MATCHALL "<ui[ \t\r\n>]|<widget[ \t\r\n][^>]*>" tags "${text}")
set(panels)
set(controls)
set(next_is_panel FALSE)
foreach(tag ${tags})
    if(tag MATCHES "^<ui")
        set(next_is_panel TRUE)
        continue()
    endif()
    if(tag MATCHES "[ \t\r\n]name=\"([^\"]*)\"")
        set(name "${CMAKE_MATCH_1}")
    elseif(tag MATCHES "[ \t\r\n]name='([^']*)'")
        set(name "${CMAKE_MATCH_1}")
    else()
        message(FATAL_ERROR "${UIR}: a widget without a name: ${tag}")
    endif()
    # The code names controls by identifiers; anything else would be a broken file.
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "${UIR}: '${name}' is not a usable control name")
    endif()
    if(next_is_panel)
        list(APPEND panels ${name})
        set(next_is_panel FALSE)
    else()
        list(APPEND controls ${name})
    endif()
endforeach()
if(NOT panels)
    message(FATAL_ERROR "${UIR}: no panel found")
endif()
list(REMOVE_DUPLICATES panels)
list(REMOVE_DUPLICATES controls)
list(SORT panels)
list(SORT controls)

get_filename_component(uir_name ${UIR} NAME)
set(out "// The panels and controls of ${uir_name}, written from it by the build: edit the\n")
string(APPEND out "// panel file, not this.\n\n#pragma once\n\nnamespace ${NAMESPACE} {\n\n")
string(APPEND out "// The top-level widgets' names.\ninline constexpr const char *panels[] = {\n")
foreach(name ${panels})
    string(APPEND out "    \"${name}\",\n")
endforeach()
string(APPEND out "};\n\n// Every other widget's name.\ninline constexpr const char *controls[] = {\n")
foreach(name ${controls})
    string(APPEND out "    \"${name}\",\n")
endforeach()
string(APPEND out "};\n\n} // namespace ${NAMESPACE}\n")

file(WRITE ${HEADER}.new "${out}")
file(COPY_FILE ${HEADER}.new ${HEADER} ONLY_IF_DIFFERENT)
file(REMOVE ${HEADER}.new)
