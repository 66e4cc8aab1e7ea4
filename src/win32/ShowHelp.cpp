/*
 * Finds the help file beside the executable, checks that it exists and hands it to the viewer; a
 * failure at either step becomes a notice.
 */
#include "ShowHelp.h"

#include "QuestionBox.h"
#include "Text.h"
#include "design/WindowDesign.h"

namespace vorantel::win32 {
namespace {

constexpr UINT kDisplayTopic = 0; // HH_DISPLAY_TOPIC
using HtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

} // namespace

HelpViewer systemHelpViewer()
{
    // Loaded once and kept: the viewer's windows live in the library.
    static const HtmlHelpW htmlHelp = []() -> HtmlHelpW {
        HMODULE library = LoadLibraryW(L"hhctrl.ocx");
        if (!library) return nullptr;
        return reinterpret_cast<HtmlHelpW>(reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpW")));
    }();
    // An empty viewer lets showHelp see that there is nothing to call.
    if (!htmlHelp) return {};
    return [](HWND owner, const wchar_t* file, UINT command, DWORD_PTR data) {
        return htmlHelp(owner, file, command, data);
    };
}

std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A path cut short returns the full buffer size, so only a smaller length is complete: 300
        // characters overflow 260, then fit in 520.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // cut short: try a longer buffer
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring helpFilePath()
{
    return programFolder() + L"\\" + widen(design::kHelpFileName);
}

void showHelp(HWND owner, const HelpViewer& viewer, const HelpNotice& notice)
{
    const auto tell = [&](std::string_view text) {
        if (notice) {
            notice(text);
        } else {
            showNotice(owner, text, MB_ICONINFORMATION);
        }
    };
    const std::wstring path = helpFilePath();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder with the file's name counts as missing too.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        tell(design::kHelpMissing);
        return;
    }
    // The viewer is tested first because calling an empty std::function throws. A null window from
    // the viewer means that the file was not shown.
    if (!viewer || !viewer(owner, path.c_str(), kDisplayTopic, 0)) {
        tell(design::kHelpUnreadable);
    }
}

} // namespace vorantel::win32
