// The records file lives where each platform keeps a program's data:
// $XDG_DATA_HOME/vorantel (an empty or relative value ignored, as the XDG
// rules say), else ~/.local/share/vorantel; %APPDATA%\Vorantel on Windows.
#include "records/RecordsPath.h"

#include <gtest/gtest.h>

namespace vorantel {
namespace {

namespace fs = std::filesystem;

TEST(RecordsPath, OnLinuxFollowsTheXdgRules)
{
    EXPECT_EQ(linuxRecordsPath("/data", "/home/p"), fs::path("/data") / "vorantel" / "records.dat");
    EXPECT_EQ(linuxRecordsPath(nullptr, "/home/p"), fs::path("/home/p") / ".local" / "share" / "vorantel" / "records.dat");
    EXPECT_EQ(linuxRecordsPath("", "/home/p"), fs::path("/home/p") / ".local" / "share" / "vorantel" / "records.dat");
    EXPECT_EQ(linuxRecordsPath("data", "/home/p"), fs::path("/home/p") / ".local" / "share" / "vorantel" / "records.dat");
    EXPECT_EQ(linuxRecordsPath(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(linuxRecordsPath(nullptr, "relative"), std::nullopt);
    EXPECT_EQ(linuxRecordsPath("/データ", "/home/p")->filename(), "records.dat");
}

TEST(RecordsPath, OnWindowsIsInTheRoamingApplicationData)
{
    const fs::path appData("C:/Users/p/AppData/Roaming");
    EXPECT_EQ(windowsRecordsPath(appData), appData / "Vorantel" / "records.dat");
}

TEST(RecordsPath, OfThisMachineEndsInTheProgramsFolder)
{
    const auto path = defaultRecordsPath();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->filename(), "records.dat");
    const std::string folder = path->parent_path().filename().string();
#ifdef _WIN32
    EXPECT_EQ(folder, "Vorantel");
#else
    EXPECT_EQ(folder, "vorantel");
#endif
}

} // namespace
} // namespace vorantel
