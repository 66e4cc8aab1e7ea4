// Reads the texts of a running Vorantel window from outside, as a player's
// screen reader would: the window by its class name, each control by its id
// (1000 + its position in the window's design), its text by WM_GETTEXT.
//
//   ControlProbe <frmTyping|frmResult|frmAbout> [--wait SECONDS] [--initial]
//   ControlProbe quitQuestion [--wait SECONDS]
//
// Prints one "name=text" line (UTF-8) per control that has a child window,
// then "@focus=name" for the control that holds the keyboard ("@focus=window"
// for the window itself). --initial compares every text with the design's
// initial text and fails naming each that differs. Exit status 0, 1 for a
// difference, 2 when the window did not appear. quitQuestion prints the
// button texts of the open quit question box: "IDYES=..." and "IDNO=...".
#include "design/WindowDesign.h"
#include "win32/ControlIds.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace vorantel;

std::string narrow(std::wstring_view text)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

std::string textOf(HWND control)
{
    const auto length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got =
        SendMessageW(control, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return narrow(text);
}

const design::Window* designOf(std::wstring_view className)
{
    for (const design::Window* window : {&design::kTyping, &design::kResult, &design::kAbout}) {
        const std::string name(window->name);
        if (std::wstring(name.begin(), name.end()) == className) return window;
    }
    return nullptr;
}

void print(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fputs("usage: ControlProbe <window class> [--wait SECONDS] [--initial]\n", stderr);
        return 2;
    }
    const std::wstring className = argv[1];
    const design::Window* window = designOf(className);
    const bool question = className == L"quitQuestion";
    if (!window && !question) {
        std::fputs("ControlProbe: no such window in the design\n", stderr);
        return 2;
    }
    double waitSeconds = 0;
    bool initial = false;
    for (int i = 2; i < argc; ++i) {
        const std::wstring_view arg = argv[i];
        if (arg == L"--wait" && i + 1 < argc) waitSeconds = std::wcstod(argv[++i], nullptr);
        if (arg == L"--initial") initial = true;
    }

    HWND found = nullptr;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitSeconds * 1000);
    for (;;) {
        found = question ? FindWindowW(L"#32770", L"Vorantel") : FindWindowW(className.c_str(), nullptr);
        if ((found && IsWindowVisible(found)) || GetTickCount64() >= deadline) break;
        Sleep(100);
    }
    if (!found || !IsWindowVisible(found)) {
        std::fputs("ControlProbe: the window is not there\n", stderr);
        return 2;
    }

    if (question) {
        for (const auto& [id, name] : {std::pair{IDYES, "IDYES"}, std::pair{IDNO, "IDNO"}}) {
            if (HWND button = GetDlgItem(found, id)) print(std::string(name) + "=" + textOf(button));
        }
        std::fflush(stdout);
        return 0;
    }

    int differences = 0;
    for (std::size_t position = 0; position < window->controls.size(); ++position) {
        const design::Control& control = window->controls[position];
        HWND child = GetDlgItem(found, win32::controlId(position));
        if (!child) continue;
        const std::string text = textOf(child);
        print(std::string(control.name) + "=" + text);
        if (initial && text != control.text) {
            std::fprintf(stderr, "ControlProbe: %s shows \"%s\", designed \"%s\"\n", std::string(control.name).c_str(),
                         text.c_str(), std::string(control.text).c_str());
            ++differences;
        }
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(found, nullptr), &thread) && thread.hwndFocus) {
        std::string focus = "other";
        if (thread.hwndFocus == found) {
            focus = "window";
        } else if (GetParent(thread.hwndFocus) == found) {
            const int position = GetDlgCtrlID(thread.hwndFocus) - win32::kFirstControlId;
            if (position >= 0 && static_cast<std::size_t>(position) < window->controls.size()) {
                focus = std::string(window->controls[static_cast<std::size_t>(position)].name);
            }
        }
        print("@focus=" + focus);
    }
    std::fflush(stdout);
    return differences == 0 ? 0 : 1;
}
