# vorantel_configure_windows_resource(<output .rc> <version> <program icon>
# <version window icon>): the resource script of vorantel.exe from
# vorantel.rc.in. Usable from a project and from `cmake -P`, so the script
# can be checked off Windows too.
set(VORANTEL_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/vorantel.rc.in)

function(vorantel_configure_windows_resource output version program_icon about_icon)
    string(REPLACE "." ";" parts ${version})
    list(LENGTH parts count)
    if(NOT count EQUAL 4)
        message(FATAL_ERROR "Windows versions have four parts, not ${version}")
    endif()
    set(PROJECT_VERSION ${version})
    list(GET parts 0 PROJECT_VERSION_MAJOR)
    list(GET parts 1 PROJECT_VERSION_MINOR)
    list(GET parts 2 PROJECT_VERSION_PATCH)
    list(GET parts 3 PROJECT_VERSION_TWEAK)
    set(VORANTEL_PROGRAM_ICON ${program_icon})
    set(VORANTEL_ABOUT_ICON ${about_icon})
    configure_file(${VORANTEL_RC_TEMPLATE} ${output} @ONLY)
endfunction()
