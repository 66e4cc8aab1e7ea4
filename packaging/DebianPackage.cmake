# The Debian package: `cmake --build <build> --target package` (or
# `cpack --config <build>/CPackConfig.cmake`) writes vorantel_<version>_<arch>.deb
# into the build folder. It holds whatever `cmake --install` installs.
set(VORANTEL_PACKAGE_CONTACT "Vorantel 開発チーム <maintainers@vorantel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorantel)
set(CPACK_PACKAGE_VENDOR Vorantel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VORANTEL_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typing-practice game for the Japanese desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "Six practice modes (C and C++ terms, emoticons, letters, letters and symbols,
digits, romanised Japanese place names), one-minute lessons whose clock starts
at the first key, and a report of every mistyped character at the end.")
# Debian packages live under /usr; the program finds its help file relative
# to its own folder, so the build's prefix does not matter here.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(VORANTEL_PACKAGE_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX} CACHE INTERNAL "Where the package puts the game")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable links (Qt, libpulse, libmspack) come from
# dpkg-shlibdeps; libqt6gui6 among them brings the X11 platform plugin. Qt's
# Japanese texts are loaded at run time, so they are named here: without them
# Qt's own buttons and menus speak English.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# The layout is drawn for a Japanese Gothic face; on a Wayland desktop the
# window is drawn natively, at the screen's own scale, only with Qt's Wayland
# platform plugin (without it Qt falls back to XWayland, blown up and blurred
# on a scale-2 screen); the cues need a sound server. Without any of them the
# game still runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-wayland, pulseaudio | pipewire-pulse")

# `--target package_source` packs the sources, never a build or the history.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/" "/\\\\.cache/")

include(CPack)
