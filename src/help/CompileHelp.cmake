# Compiles the help sources in SOURCE_DIR into OUTPUT with CHMCMD, working in
# a copy under WORK_DIR so the source folder gains no build output.
foreach(name CHMCMD SOURCE_DIR WORK_DIR OUTPUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "CompileHelp.cmake needs -D${name}=...")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${SOURCE_DIR}/ DESTINATION ${WORK_DIR} PATTERN vorantel.chm EXCLUDE)
execute_process(COMMAND ${CHMCMD} --no-html-scan vorantel.hhp
                WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK_DIR}/vorantel.chm)
    message(FATAL_ERROR "chmcmd failed (${result}):\n${output}")
endif()
file(COPY_FILE ${WORK_DIR}/vorantel.chm ${OUTPUT})
