# The program icon for desktops: the 16 x 16 and 32 x 32 pixel art as drawn,
# and larger sizes blown up by whole factors, nearest neighbour, so docks and
# menus show the same crisp pixels. Rendered at build time by a small Qt tool.
# The Windows icon files come from WindowsIcons.cmake.
set(VORANTEL_ICON_SOURCE_DIR ${PROJECT_SOURCE_DIR}/resources/icons)
set(VORANTEL_HICOLOR_DIR ${CMAKE_CURRENT_BINARY_DIR}/hicolor CACHE INTERNAL "Rendered hicolor icon theme folder")
# size:source drawing:factor
set(VORANTEL_ICON_RENDERINGS 16:16:1 32:32:1 48:16:3 64:32:2 128:32:4 256:32:8
    CACHE INTERNAL "Sizes of the desktop icon, each as size:source size:factor")

add_executable(vorantel_render_icon RenderIcon.cpp)
target_link_libraries(vorantel_render_icon PRIVATE Qt6::Gui vorantel_warnings)
set_target_properties(vorantel_render_icon PROPERTIES OUTPUT_NAME vorantel-render-icon AUTOMOC OFF)

function(vorantel_program_drawing size out)
    set(${out} ${VORANTEL_ICON_SOURCE_DIR}/program-${size}.xpm PARENT_SCOPE)
endfunction()

set(rendered)
foreach(rendering IN LISTS VORANTEL_ICON_RENDERINGS)
    string(REPLACE ":" ";" fields ${rendering})
    list(GET fields 0 size)
    list(GET fields 1 source_size)
    list(GET fields 2 factor)
    vorantel_program_drawing(${source_size} drawing)
    set(png ${VORANTEL_HICOLOR_DIR}/${size}x${size}/apps/${VORANTEL_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VORANTEL_HICOLOR_DIR}/${size}x${size}/apps
        COMMAND vorantel_render_icon png ${drawing} ${factor} ${png}
        DEPENDS vorantel_render_icon ${drawing}
        COMMENT "Rendering the ${size}x${size} program icon"
        VERBATIM)
    list(APPEND rendered ${png})
endforeach()
add_custom_target(vorantel_hicolor_icons ALL DEPENDS ${rendered})

function(vorantel_install_hicolor_icons)
    foreach(rendering IN LISTS VORANTEL_ICON_RENDERINGS)
        string(REGEX REPLACE ":.*" "" size ${rendering})
        install(FILES ${VORANTEL_HICOLOR_DIR}/${size}x${size}/apps/${VORANTEL_APP_ID}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endfunction()

# vorantel.exe's icons are written without Qt, so the Windows build shares them.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsIcons.cmake)
