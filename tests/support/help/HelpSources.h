// What the help tests know about the help file's sources in resources/help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorantel::help::testing {

// The whole file as bytes; throws std::runtime_error when it cannot be read.
std::string readFile(const std::string& path);
// The committed resources/help/vorantel.chm.
std::string committedHelpFile();

// The [OPTIONS] and [FILES] of resources/help/vorantel.hhp.
struct HelpProject {
    std::vector<std::string> files; // as listed, "images/keyboard.png"
    std::string contentsFile;
    std::string indexFile;
    std::string defaultTopic;
    std::string title;    // as written (CP932)
    std::string language; // "0x411"
};
HelpProject readProject();
// Every source that must appear in the compiled file, as an entry name.
std::vector<std::string> expectedEntries(const HelpProject& project);

// Entries the compiler writes for itself rather than from our sources.
bool isCompilerEntry(std::string_view name);

} // namespace vorantel::help::testing
