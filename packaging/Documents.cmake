# The documents every installation carries, as Debian lays them out: the
# licence in machine-readable form, the changelog and the manual page in
# English and Japanese, the last two compressed with gzip -9n (no name or time
# in the header, so the same sources give the same bytes).
function(vorantel_gzip source output)
    add_custom_command(
        OUTPUT ${output}
        COMMAND gzip -9nc ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${output}"
        VERBATIM)
endfunction()

function(vorantel_install_documents)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/documents)
    file(MAKE_DIRECTORY ${out}/en ${out}/ja)
    vorantel_gzip(${CMAKE_CURRENT_SOURCE_DIR}/changelog ${out}/changelog.gz)
    vorantel_gzip(${CMAKE_CURRENT_SOURCE_DIR}/man/vorantel.6 ${out}/en/vorantel.6.gz)
    vorantel_gzip(${CMAKE_CURRENT_SOURCE_DIR}/man/vorantel.ja.6 ${out}/ja/vorantel.6.gz)
    add_custom_target(vorantel_documents ALL
        DEPENDS ${out}/changelog.gz ${out}/en/vorantel.6.gz ${out}/ja/vorantel.6.gz)

    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/copyright ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${out}/en/vorantel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    install(FILES ${out}/ja/vorantel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man6)
endfunction()
