# The resource script of vorantel.exe compiles, and what the compiler made
# of it carries the program icon's two images and the version fields:
# product and file version 1.0.0.0, internal name "vorantel", file name
# "vorantel.exe". Decompiling the compiled resources back to text shows
# what a Windows build would embed.
#   cmake -DWINDRES=... -DRENDER_ICON=... -DICON_DIR=... -DVERSION=... -DWORK_DIR=... -P WindowsResourceCheck.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../packaging/WindowsResource.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${RENDER_ICON} ico ${WORK_DIR}/vorantel.ico ${ICON_DIR}/program-16.xpm ${ICON_DIR}/program-32.xpm
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "vorantel-render-icon ico: ${failed}")
endif()
vorantel_configure_windows_resource(${WORK_DIR}/vorantel.rc ${VERSION} ${WORK_DIR}/vorantel.ico)

# The script needs no Windows header, so the host preprocessor will do.
execute_process(COMMAND ${WINDRES} --preprocessor=cpp -i ${WORK_DIR}/vorantel.rc -O res -o ${WORK_DIR}/vorantel.res
                RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
    message(FATAL_ERROR "windres cannot compile vorantel.rc:\n${errors}")
endif()
execute_process(COMMAND ${WINDRES} -J res -i ${WORK_DIR}/vorantel.res -O rc
                RESULT_VARIABLE failed OUTPUT_VARIABLE compiled)
if(failed)
    message(FATAL_ERROR "windres cannot read back vorantel.res")
endif()

string(REPLACE "." ", " version_words ${VERSION})
foreach(wanted
        "FILEVERSION ${version_words}\n"
        "PRODUCTVERSION ${version_words}\n"
        "VALUE \"FileVersion\", \"${VERSION}\""
        "VALUE \"ProductVersion\", \"${VERSION}\""
        "VALUE \"ProductName\", \"Vorantel\""
        "VALUE \"InternalName\", \"vorantel\""
        "VALUE \"OriginalFilename\", \"vorantel.exe\""
        "1 3 /* RT_ICON */"
        "2 3 /* RT_ICON */"
        "1 14 /* RT_GROUP_ICON */")
    string(FIND "${compiled}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the compiled resources lack '${wanted}':\n${compiled}")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "vorantel.rc compiles with the version fields and both icon images")
