/*
 * Parses the help project file and derives from it the names the compiled help must hold.
 * readProject walks the text line by line, remembering the section it is in, and fills a
 * HelpProject; expectedEntries turns that into entry names, which isCompilerEntry complements by
 * recognising names that stem from no source.
 */
#include "HelpSources.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorantel::help::testing {
namespace {

// Text of nothing but blanks gives an empty string. The carriage return of a CRLF line is stripped
// too, which readFile leaves in by reading in binary mode.
std::string trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

} // namespace

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string committedHelpFile()
{
    return readFile(VORANTEL_HELP_FILE);
}

HelpProject readProject()
{
    std::istringstream in(readFile(std::string(VORANTEL_HELP_SOURCE_DIR) + "/vorantel.hhp"));
    HelpProject project;
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            section = line;
            continue;
        }
        if (section == "[FILES]") {
            // The whole line is the name here, so a '=' in it splits nothing.
            project.files.push_back(line);
            continue;
        }
        const auto equals = line.find('=');
        if (section != "[OPTIONS]" || equals == std::string::npos) continue;
        // Neither side is trimmed again: "Title = x" would give the key "Title ", which matches no
        // option below.
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "Contents file")
            project.contentsFile = value;
        else if (key == "Index file")
            project.indexFile = value;
        else if (key == "Default topic")
            project.defaultTopic = value;
        else if (key == "Title")
            project.title = value;
        else if (key == "Language")
            project.language = value.substr(0, value.find(' '));
    }
    return project;
}

std::vector<std::string> expectedEntries(const HelpProject& project)
{
    std::vector<std::string> entries;
    for (const std::string& file : project.files) entries.push_back("/" + file);
    entries.push_back("/" + project.contentsFile);
    entries.push_back("/" + project.indexFile);
    return entries;
}

bool isCompilerEntry(std::string_view name)
{
    // rfind with position 0 tests the start of the name only, so it works as a prefix check.
    return name.rfind("/#", 0) == 0 || name.rfind("/$", 0) == 0 || name == "/_#_README_#_";
}

} // namespace vorantel::help::testing
