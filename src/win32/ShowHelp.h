// Show help: the HTML Help viewer opens vorantel.chm from the program's folder.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace vorantel::win32 {

// The call that shows a help file, shaped as HtmlHelpW: owner, file, command
// (HH_DISPLAY_TOPIC is 0) and data. A test build may record it instead.
using HelpViewer = std::function<HWND(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data)>;

// HtmlHelpW of hhctrl.ocx, found when first asked; empty where Windows has
// no HTML Help viewer.
HelpViewer systemHelpViewer();

// The folder of the running executable, without a trailing separator; any
// length of path, any characters.
std::wstring programFolder();
// programFolder() + "\vorantel.chm".
std::wstring helpFilePath();

// How Show help tells that it could not show the file.
using HelpNotice = std::function<void(std::string_view text)>;

// Opens the help file with viewer, owned by owner. A missing file or viewer
// is told by notice (a modal notice box over owner when empty), as the Linux
// build's help window tells it; the game goes on as it was.
void showHelp(HWND owner, const HelpViewer& viewer, const HelpNotice& notice = {});

} // namespace vorantel::win32
