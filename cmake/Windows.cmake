# The Windows build: the lesson core, the design, the clips and the Win32
# front end, one statically linked vorantel.exe. Its tests run under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR), from the same ctest.
if(NOT MINGW)
    message(FATAL_ERROR "The Windows build is made with MinGW-w64: cmake --preset windows")
endif()
# Windows 10 and later; wide API throughout.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# No DLL beside the executable but Windows' own.
add_link_options(-static -static-libgcc -static-libstdc++)
# Resource scripts (windres): the cue clips, the version information.
enable_language(RC)

add_subdirectory(src/lesson)
add_subdirectory(src/records)
add_subdirectory(src/design)
add_subdirectory(src/sound)
# The icons and version information the executable carries:
# vorantel_add_windows_resource(<target>).
include(packaging/WindowsIcons.cmake)
if(EXISTS ${PROJECT_SOURCE_DIR}/src/win32/CMakeLists.txt)
    add_subdirectory(src/win32)
endif()
# The zip and the setup program, in the build folder: windows-packages.
include(packaging/WindowsPackages.cmake)
if(TARGET vorantel)
    vorantel_add_windows_packages(vorantel ${CMAKE_BINARY_DIR} windows-packages)
endif()

if(BUILD_TESTING)
    # GoogleTest built for Windows from Debian's googletest sources.
    set(VORANTEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest)")
    if(NOT EXISTS ${VORANTEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "The Windows tests need GoogleTest's sources in ${VORANTEL_GOOGLETEST_SOURCE}: "
                            "./scripts/install-deps windows installs them")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${VORANTEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    add_subdirectory(tests/windows)
endif()
