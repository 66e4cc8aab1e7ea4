// Show help hands HTML Help the file vorantel.chm from the program's own
// folder, by its full UTF-16 path, with the main window as owner, command 0
// and data 0; a missing file, a missing viewer or a viewer that opens nothing
// is told once and nothing else happens.
#include "win32/ShowHelp.h"
#include "design/WindowDesign.h"
#include "win32/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vorantel::win32 {
namespace {

struct Call {
    HWND owner;
    std::wstring file;
    UINT command;
    DWORD_PTR data;
};

class ShowHelpTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteFileW(helpFilePath().c_str()); }
    void TearDown() override { DeleteFileW(helpFilePath().c_str()); }

    void putHelpFile() { std::ofstream(helpFilePath().c_str(), std::ios::binary) << "ITSF"; }

    // A viewer that records its calls and answers with window (null: it opened nothing).
    HelpViewer recorder(HWND window)
    {
        return [this, window](HWND caller, const wchar_t* file, UINT command, DWORD_PTR data) {
            calls.push_back({caller, file, command, data});
            return window;
        };
    }
    HelpNotice noter()
    {
        return [this](std::string_view text) { notices.emplace_back(text); };
    }

    std::vector<Call> calls;
    std::vector<std::string> notices;
    HWND owner = GetDesktopWindow();
};

TEST_F(ShowHelpTest, TheFileBesideTheProgramGoesToTheViewer)
{
    putHelpFile();
    showHelp(owner, recorder(owner), noter());
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].file, programFolder() + L"\\vorantel.chm");
    EXPECT_EQ(calls[0].command, 0U);
    EXPECT_EQ(calls[0].data, 0U);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ShowHelpTest, WhatGoesWrongIsToldOnceAndNothingMore)
{
    struct Case {
        const char* name;
        bool file;
        bool viewer;
        std::string_view told;
        std::size_t viewerCalls;
    };
    const Case cases[] = {
        {"no file", false, true, design::kHelpMissing, 0},
        {"no file and no viewer", false, false, design::kHelpMissing, 0},
        {"no viewer", true, false, design::kHelpUnreadable, 0},
        {"the viewer opens nothing", true, true, design::kHelpUnreadable, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        notices.clear();
        DeleteFileW(helpFilePath().c_str());
        if (c.file) putHelpFile();
        showHelp(owner, c.viewer ? recorder(nullptr) : HelpViewer{}, noter());
        EXPECT_EQ(calls.size(), c.viewerCalls);
        ASSERT_EQ(notices.size(), 1U);
        EXPECT_EQ(notices[0], c.told);
    }
}

TEST_F(ShowHelpTest, TheProgramFolderIsTheExecutablesOwn)
{
    std::wstring module(32768, L'\0');
    module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    ASSERT_FALSE(module.empty());
    const std::wstring folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(module.rfind(folder + L"\\", 0), 0U) << narrow(module);
    EXPECT_EQ(module.find(L'\\', folder.size() + 1), std::wstring::npos) << narrow(module);
}

TEST(SystemHelpViewer, HtmlHelpIsFoundInHhctrl)
{
    EXPECT_TRUE(static_cast<bool>(systemHelpViewer()));
}

} // namespace
} // namespace vorantel::win32
