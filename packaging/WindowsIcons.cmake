# The icons vorantel.exe carries, written by a toolkit-free tool from the
# program's drawings, so the Windows build (no Qt) makes them as well as the
# Linux one: vorantel.ico (the program icon, icon 1) and vorantel-about.ico
# (the version window's keyboard, icon 2). Included by packaging/ and by the
# Windows build; outputs go to <build>/packaging/icons.
# vorantel_add_windows_resource(<target>) gives a Windows executable both
# icons and its version information.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsResource.cmake)

set(VORANTEL_DRAWINGS_DIR ${PROJECT_SOURCE_DIR}/resources/icons CACHE INTERNAL "The program's XPM drawings")
set(VORANTEL_WINDOWS_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons CACHE INTERNAL "Where the .ico files are written")
set(VORANTEL_PROGRAM_ICON ${VORANTEL_WINDOWS_ICON_DIR}/vorantel.ico CACHE INTERNAL "The program icon as .ico")
set(VORANTEL_ABOUT_ICON ${VORANTEL_WINDOWS_ICON_DIR}/vorantel-about.ico CACHE INTERNAL "The version window's icon as .ico")

add_library(vorantel_icon_files STATIC
    ${CMAKE_CURRENT_LIST_DIR}/icon/Picture.h
    ${CMAKE_CURRENT_LIST_DIR}/icon/XpmReader.h ${CMAKE_CURRENT_LIST_DIR}/icon/XpmReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/icon/IconFile.h ${CMAKE_CURRENT_LIST_DIR}/icon/IconFile.cpp)
target_include_directories(vorantel_icon_files PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vorantel_icon_files PRIVATE vorantel_warnings)
set_target_properties(vorantel_icon_files PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

add_executable(vorantel_ico_from_xpm ${CMAKE_CURRENT_LIST_DIR}/IcoFromXpm.cpp)
target_link_libraries(vorantel_ico_from_xpm PRIVATE vorantel_icon_files vorantel_warnings)
set_target_properties(vorantel_ico_from_xpm PROPERTIES OUTPUT_NAME vorantel-ico-from-xpm
                      AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# In the cross build the tool is a Windows program: it runs under Wine. CMake
# 3.25 puts the emulator before a target's name only in tests, not in custom
# commands, so it is written out here (empty in a native build).
function(vorantel_ico_from_drawings output)
    set(drawings)
    foreach(name IN LISTS ARGN)
        list(APPEND drawings ${VORANTEL_DRAWINGS_DIR}/${name}.xpm)
    endforeach()
    get_filename_component(name ${output} NAME)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VORANTEL_WINDOWS_ICON_DIR}
        COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:vorantel_ico_from_xpm> ${output} ${drawings}
        DEPENDS vorantel_ico_from_xpm ${drawings}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        COMMENT "Writing ${name} from its drawings"
        VERBATIM)
endfunction()

vorantel_ico_from_drawings(${VORANTEL_PROGRAM_ICON} program-16 program-32)
vorantel_ico_from_drawings(${VORANTEL_ABOUT_ICON} about-16 about-32)
add_custom_target(vorantel_windows_icons ALL DEPENDS ${VORANTEL_PROGRAM_ICON} ${VORANTEL_ABOUT_ICON})

function(vorantel_add_windows_resource target)
    set(rc ${CMAKE_BINARY_DIR}/packaging/${target}-version.rc)
    vorantel_configure_windows_resource(${rc} ${PROJECT_VERSION} ${VORANTEL_PROGRAM_ICON} ${VORANTEL_ABOUT_ICON})
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
                                OBJECT_DEPENDS "${VORANTEL_PROGRAM_ICON};${VORANTEL_ABOUT_ICON}")
    target_sources(${target} PRIVATE ${rc})
    add_dependencies(${target} vorantel_windows_icons)
endfunction()
