// The program's texts are UTF-8; Windows takes UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vorantel::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The text of a window or control, as WM_GETTEXT gives it.
std::wstring windowText(HWND hwnd);

} // namespace vorantel::win32
