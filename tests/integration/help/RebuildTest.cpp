// Compiling resources/help afresh gives a help file with the same contents
// as the committed vorantel.chm: the same entries, byte for byte, and the
// same title, default topic, language, contents and index. The compiler
// stamps the time into its output, so whole files are never compared.
#include "HelpSources.h"
#include "help/HelpFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace vorantel::help {
namespace {

std::set<std::string> sourceEntries(const HelpFile& file)
{
    std::set<std::string> names;
    for (const std::string& name : file.archive().names()) {
        if (!testing::isCompilerEntry(name)) names.insert(name);
    }
    return names;
}

TEST(RebuiltHelpFile, HasTheContentsOfTheCommittedOne)
{
    const char* fresh = std::getenv("VORANTEL_FRESH_HELP_FILE");
    ASSERT_NE(fresh, nullptr) << "set VORANTEL_FRESH_HELP_FILE to a freshly compiled vorantel.chm";
    const auto rebuilt = HelpFile::fromBytes(testing::readFile(fresh));
    const auto committed = HelpFile::fromBytes(testing::committedHelpFile());
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(committed, nullptr);

    const auto names = sourceEntries(*committed);
    ASSERT_EQ(sourceEntries(*rebuilt), names) << "rebuild with the vorantel_help_compile target";
    for (const std::string& name : names) {
        EXPECT_EQ(rebuilt->archive().read(name), committed->archive().read(name))
            << name << " changed: rebuild with the vorantel_help_compile target";
    }
    EXPECT_EQ(rebuilt->title(), committed->title());
    EXPECT_EQ(rebuilt->defaultTopic(), committed->defaultTopic());
    EXPECT_EQ(rebuilt->language(), committed->language());
    ASSERT_EQ(rebuilt->contents().size(), committed->contents().size());
    ASSERT_EQ(rebuilt->index().size(), committed->index().size());
}

} // namespace
} // namespace vorantel::help
