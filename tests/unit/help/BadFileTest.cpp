// Bytes that are not a good help file (empty, truncated anywhere, random,
// another kind of file, a damaged directory) give a clear "cannot open" or a
// file whose every read is answered, and never a crash or a hang.
#include "HelpSources.h"
#include "help/HelpFile.h"

#include <gtest/gtest.h>

#include <random>

namespace vorantel::help {
namespace {

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// Every read on an opened file must come back: with data or with nothing.
void readEverything(const HelpFile& file)
{
    for (const std::string& name : file.archive().names()) {
        (void)file.bytes(name);
        (void)file.text(name);
    }
}

TEST(BadHelpFile, NonHelpBytesDoNotOpen)
{
    const std::string good = testing::committedHelpFile();
    const std::string png = testing::readFile(std::string(VORANTEL_HELP_SOURCE_DIR) + "/images/keyboard.png");
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty", ""},
        {"one byte", "I"},
        {"signature only", "ITSF"},
        {"random bytes", randomBytes(good.size(), 1)},
        {"random after the signature", "ITSF" + randomBytes(4096, 2)},
        {"a picture renamed", png},
        {"a page renamed", testing::readFile(std::string(VORANTEL_HELP_SOURCE_DIR) + "/index.htm")},
        {"cut to its header", good.substr(0, 0x60)},
        {"cut inside its directory", good.substr(0, 0x200)},
    };
    for (const auto& [label, bytes] : cases) {
        EXPECT_EQ(HelpFile::fromBytes(bytes), nullptr) << label;
    }
}

TEST(BadHelpFile, TruncatedAnywhereEitherFailsOrAnswersEveryRead)
{
    const std::string good = testing::committedHelpFile();
    int opened = 0;
    for (std::size_t cut = 0; cut < good.size(); cut += 97) {
        auto file = HelpFile::fromBytes(good.substr(0, cut));
        if (!file) continue;
        ++opened;
        // What opens still shows its default topic.
        EXPECT_TRUE(file->text(file->defaultTopic())) << "cut at " << cut;
        readEverything(*file);
    }
    // Most cuts lose the directory or the pages; the whole file still opens.
    EXPECT_LT(opened, static_cast<int>(good.size() / 97 / 2));
    EXPECT_NE(HelpFile::fromBytes(good), nullptr);
}

TEST(BadHelpFile, FlippedBytesNeverCrashTheReader)
{
    const std::string good = testing::committedHelpFile();
    std::mt19937 engine(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        for (int flips = 0; flips < 8; ++flips) {
            bytes[engine() % bytes.size()] = static_cast<char>(engine() & 0xFF);
        }
        if (auto file = HelpFile::fromBytes(bytes)) {
            EXPECT_TRUE(file->text(file->defaultTopic())) << "round " << round;
            readEverything(*file);
        }
    }
}

TEST(BadHelpFile, OversizedInputIsRefusedUnread)
{
    EXPECT_EQ(HelpFile::fromBytes(std::string(ChmArchive::kMaxArchiveBytes + 1, 'I')), nullptr);
}

} // namespace
} // namespace vorantel::help
