# Writes the generated clips into a C++ source as byte arrays, so the program
# carries them without any toolkit's resource system:
#   cmake -DCLIP_DIR=<folder with cueN.wav> -DOUTPUT=<file.cpp> -P EmbedClips.cmake
set(cues 1 3 4 5 6)
set(text "// Generated from the clips in ${CLIP_DIR} by EmbedClips.cmake; do not edit.\n")
string(APPEND text "#include \"sound/EmbeddedClips.h\"\n\nnamespace vorantel {\nnamespace {\n\n")
foreach(cue IN LISTS cues)
    file(READ ${CLIP_DIR}/cue${cue}.wav hex HEX)
    string(LENGTH "${hex}" digits)
    if(digits EQUAL 0)
        message(FATAL_ERROR "${CLIP_DIR}/cue${cue}.wav is empty")
    endif()
    # Sixteen bytes a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x..," 16 line)
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
    string(STRIP "${bytes}" bytes)
    string(APPEND text "constexpr std::uint8_t kCue${cue}[] = {\n    ${bytes}\n};\n\n")
endforeach()
string(APPEND text "} // namespace\n\nstd::span<const std::uint8_t> embeddedClipImage(Cue cue)\n{\n    switch (cue) {\n")
foreach(cue IN LISTS cues)
    string(APPEND text "    case static_cast<Cue>(${cue}):\n        return kCue${cue};\n")
endforeach()
string(APPEND text "    }\n    return {};\n}\n\n} // namespace vorantel\n")
# Rewritten only when the clips changed, so nothing after it rebuilds for nothing.
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
