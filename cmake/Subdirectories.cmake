# vorantel_part_enabled(area out): whether VORANTEL_PARTS includes area
# ("lesson" always is).
function(vorantel_part_enabled area out)
    if(VORANTEL_PARTS STREQUAL "all" OR area STREQUAL "lesson" OR area IN_LIST VORANTEL_PARTS)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# add_child_directories(): adds every direct sub-folder of the current source
# folder that holds a CMakeLists.txt and whose name is an enabled area, in
# name order, so each area keeps its tests or benchmarks in a folder of its own.
function(add_child_directories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        vorantel_part_enabled(${child} enabled)
        if(enabled AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
