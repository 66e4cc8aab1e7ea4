// vorantel.exe, as Windows itself reads it, carries the program icon as icon
// 1 and the version window's keyboard as icon 2, each in 16 and 32 pixels
// exactly as drawn, and version information naming Vorantel 1.0.0.0 in
// Japanese.
#include "icon/XpmReader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vorantel::icon::kTransparent;
using vorantel::icon::Picture;

// The build passes paths of the build machine; Wine shows its root as Z:.
std::wstring windowsPath(const std::string& path)
{
    // An absolute path gets the drive, so /a/b becomes Z:\a\b; other paths change in their slashes
    // alone. The step through unsigned char keeps bytes above 0x7F from widening with their sign.
    std::wstring result = path.starts_with("/") ? L"Z:" : L"";
    for (const char c : path) result += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return result;
}

Picture drawing(const std::string& name)
{
    std::ifstream in(VORANTEL_DRAWINGS_DIR "/" + name + ".xpm", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto read = vorantel::icon::readXpm(text);
    if (auto* error = std::get_if<std::string>(&read)) {
        // The ASSERT macros need a void function, so the failure is recorded here and an empty
        // picture returned.
        ADD_FAILURE() << name << ": " << *error;
        return {};
    }
    return std::get<Picture>(std::move(read));
}

// A bitmap's pixels as 32-bit 0x00RRGGBB, top row first.
std::vector<std::uint32_t> pixelsOf(HBITMAP bitmap, int size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // A negative height asks for rows from the top down; GetDIBits would otherwise give the bottom
    // row first.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBits converts to the format in info whatever the bitmap's own depth, so a one-bit mask
    // comes out as 0 or 0xFFFFFF.
    const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(size), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    EXPECT_EQ(rows, size);
    // The fourth byte carries no colour and may hold alpha, so it is cleared before pixels are
    // compared or tested for zero.
    for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
    return pixels;
}

// The icon as Windows draws it: mask set = the screen shows through.
Picture iconPicture(HMODULE module, int id, int size)
{
    HANDLE image = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0);
    if (image == nullptr) {
        ADD_FAILURE() << "no icon " << id << " of " << size << " pixels, error " << GetLastError();
        return {};
    }
    HICON icon = static_cast<HICON>(image);
    ICONINFO info{};
    // GetIconInfo makes new bitmaps that the caller owns, which is why both are deleted below
    // along with the icon.
    EXPECT_TRUE(GetIconInfo(icon, &info));
    Picture picture{size, size, {}};
    const std::vector<std::uint32_t> colours = pixelsOf(info.hbmColor, size);
    const std::vector<std::uint32_t> mask = pixelsOf(info.hbmMask, size);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Windows ANDs the screen with the mask, then XORs the colour. Mask set over black leaves
        // the screen as it is; over another colour it would invert the screen, and gets a marker
        // whose top byte differs from the FF of opaque pixels. Mask clear keeps the colour:
        // 0x00FF0000 becomes 0xFFFF0000.
        picture.pixels.push_back(mask[i] != 0 ? (colours[i] == 0 ? kTransparent : 0xDEADBEEFu) : 0xFF000000u | colours[i]);
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    return picture;
}

class ExecutableResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opened as data, the program's resources can be read without running its code or loading
        // its imports.
        module_ = LoadLibraryExW(windowsPath(VORANTEL_PROGRAM).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << VORANTEL_PROGRAM << ", error " << GetLastError();
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, so the module may still be null.
        if (module_ != nullptr) FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_F(ExecutableResources, IconsAreTheDrawingsPixelForPixel)
{
    struct Case {
        int id;
        int size;
        const char* drawing;
    };
    for (const Case& c : {Case{1, 16, "program-16"}, Case{1, 32, "program-32"}, Case{2, 16, "about-16"},
                          Case{2, 32, "about-32"}}) {
        SCOPED_TRACE(c.drawing);
        const Picture expected = drawing(c.drawing);
        ASSERT_EQ(expected.width, c.size);
        EXPECT_EQ(iconPicture(module_, c.id, c.size), expected);
    }
}

std::wstring versionText(const std::vector<char>& block, const std::wstring& name)
{
    void* value = nullptr;
    UINT length = 0;
    // The key is language 0411 and code page 04B0 in hexadecimal, 1200 in decimal, the same pair
    // the Translation entry is checked for below.
    const std::wstring query = L"\\StringFileInfo\\041104B0\\" + name;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return L"(none)";
    // For a string the length counts characters with the closing null, so one is dropped; the zero
    // check above keeps length - 1 from wrapping round.
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(ExecutableVersion, NamesVorantelOneInJapanese)
{
    const std::wstring path = windowsPath(VORANTEL_PROGRAM);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version information, error " << GetLastError();
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each half packs two 16-bit numbers, high word first: 0x00010000 is 1.0, and the zero lower
    // half adds .0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // Here the length is in bytes: four make one pair of language and code page, so exactly one
    // translation is listed.
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0411); // Japanese
    EXPECT_EQ(translation[1], 1200);   // Unicode

    const std::pair<const wchar_t*, const wchar_t*> texts[] = {
        {L"ProductName", L"Vorantel"},         {L"FileVersion", L"1.0.0.0"},
        {L"ProductVersion", L"1.0.0.0"},       {L"InternalName", L"vorantel"},
        {L"OriginalFilename", L"vorantel.exe"}};
    for (const auto& [name, expected] : texts) EXPECT_EQ(versionText(block, name), expected) << name;
}

} // namespace
