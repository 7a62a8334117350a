# Reads layers.txt, the one table of source folders and their layers (tools/check-includes reads it too), into
# QUILLET_FOLDERS and QUILLET_LAYER_<folder>. A layer may take several rows; their order, from the bottom up, matters only
# to the include check.

set(QUILLET_TOP_LAYER 7)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt rows)
foreach(row IN LISTS rows)
    separate_arguments(folders UNIX_COMMAND ${row})
    list(POP_FRONT folders layer)
    foreach(folder IN LISTS folders)
        list(APPEND QUILLET_FOLDERS ${folder})
        set(QUILLET_LAYER_${folder} ${layer})
    endforeach()
endforeach()

# The layer of the nearest listed folder that holds `path`; the top layer when none does.
function(quillet_layer_of path result)
    while(path AND NOT DEFINED QUILLET_LAYER_${path})
        cmake_path(GET path PARENT_PATH path)
    endwhile()
    if(path)
        set(${result} ${QUILLET_LAYER_${path}} PARENT_SCOPE)
    else()
        set(${result} ${QUILLET_TOP_LAYER} PARENT_SCOPE)
    endif()
endfunction()

# Links a program with the libraries of `layer` and of the layers below it. The linker takes them in any order.
function(quillet_link_layers target layer)
    foreach(folder IN LISTS QUILLET_FOLDERS)
        string(REPLACE "/" "_" library quillet_${folder})
        if(TARGET ${library} AND QUILLET_LAYER_${folder} LESS_EQUAL layer)
            target_link_libraries(${target} PRIVATE ${library})
        endif()
    endforeach()
endfunction()

# A target that only holds a precompiled header for others to reuse.
function(quillet_precompiled_header target)
    file(CONFIGURE OUTPUT ${target}.cpp CONTENT "")
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
    target_precompile_headers(${target} PRIVATE ${QUILLET_STANDARD_HEADERS} ${ARGN})
endfunction()
