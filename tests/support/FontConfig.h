// A font configuration for a test's own fontconfig (FONTCONFIG_FILE): the
// system's usual rules, but only one folder of fonts, and its cache in a
// folder of the test's own.
#pragma once

#include <string>

namespace vorantel::testing {

inline std::string oneFolderFontConfig(const std::string& fontFolder, const std::string& cacheFolder)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
           "  <dir>" +
           fontFolder +
           "</dir>\n"
           "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
           "  <cachedir>" +
           cacheFolder + "</cachedir>\n</fontconfig>\n";
}

} // namespace vorantel::testing
