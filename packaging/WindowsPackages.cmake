# The Windows release: vorantel-<version>-windows-x64.zip (the program, its
# help file, the licence and a read-me, to run from any folder) and
# vorantel-<version>-windows-x64-setup.exe (the same files installed by NSIS,
# from packaging/windows/vorantel.nsi). Part of every build, under the given
# target name: packing takes a second or two.
#   vorantel_add_windows_packages(<executable target> <output folder> <target name>)
include_guard(GLOBAL)
set(VORANTEL_WINDOWS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/windows)
set(VORANTEL_HELP_FILE ${PROJECT_SOURCE_DIR}/resources/help/vorantel.chm)
set(VORANTEL_WINDOWS_ZIP_FILES vorantel.exe vorantel.chm LICENSE.txt README.txt
    CACHE INTERNAL "What the Windows zip holds, in order")
find_program(VORANTEL_MAKENSIS makensis DOC "NSIS compiler for the Windows setup program (Debian's nsis)")

function(vorantel_add_windows_packages exe_target out_dir target_name)
    set(base vorantel-${PROJECT_VERSION}-windows-x64)
    set(stage ${out_dir}/${base}.stage)
    set(zip ${out_dir}/${base}.zip)
    set(setup ${out_dir}/${base}-setup.exe)
    set(notepad ${VORANTEL_WINDOWS_PACKAGING_DIR}/NotepadText.cmake)
    set(staged ${stage}/vorantel.exe ${stage}/vorantel.chm ${stage}/LICENSE.txt ${stage}/README.txt)

    add_custom_command(OUTPUT ${staged}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${exe_target}> ${stage}/vorantel.exe
        COMMAND ${CMAKE_COMMAND} -E copy ${VORANTEL_HELP_FILE} ${stage}/vorantel.chm
        COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/LICENSE -DOUTPUT=${stage}/LICENSE.txt -P ${notepad}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${VORANTEL_WINDOWS_PACKAGING_DIR}/README.txt -DOUTPUT=${stage}/README.txt
                -DVERSION=${PROJECT_VERSION} -P ${notepad}
        DEPENDS ${exe_target} ${VORANTEL_HELP_FILE} ${PROJECT_SOURCE_DIR}/LICENSE
                ${VORANTEL_WINDOWS_PACKAGING_DIR}/README.txt ${notepad}
        COMMENT "Gathering the files of ${base}"
        VERBATIM)

    # A fixed time on every entry, so the same files make the same zip.
    add_custom_command(OUTPUT ${zip}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
        COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip "--mtime=2026-01-01 00:00:00 UTC"
                ${VORANTEL_WINDOWS_ZIP_FILES}
        WORKING_DIRECTORY ${stage}
        DEPENDS ${staged}
        COMMENT "Packing ${base}.zip"
        VERBATIM)

    if(NOT VORANTEL_MAKENSIS)
        message(FATAL_ERROR "The Windows setup program needs makensis: ./scripts/install-deps windows")
    endif()
    set(nsi ${VORANTEL_WINDOWS_PACKAGING_DIR}/vorantel.nsi)
    add_custom_command(OUTPUT ${setup}
        COMMAND ${VORANTEL_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage}
                -DICON=${VORANTEL_PROGRAM_ICON} -DOUTFILE=${setup} ${nsi}
        DEPENDS ${staged} ${nsi} ${VORANTEL_PROGRAM_ICON}
        COMMENT "Making ${base}-setup.exe with NSIS"
        VERBATIM)

    add_custom_target(${target_name} ALL DEPENDS ${zip} ${setup})
    set_property(TARGET ${target_name} PROPERTY VORANTEL_ZIP ${zip})
    set_property(TARGET ${target_name} PROPERTY VORANTEL_SETUP ${setup})
endfunction()
