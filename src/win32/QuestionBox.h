// The program's message boxes: the quit question, whose Yes and No read
// Japanese on a Windows of any language, and plain notices.
#pragma once

#include <windows.h>

#include <string_view>

namespace vorantel::win32 {

// "終了しますか?" titled "Vorantel" with Yes (the default) and No and the
// question icon, modal over owner. True for Yes.
bool askQuitQuestion(HWND owner);

// A modal notice with OK; icon is MB_ICONINFORMATION, MB_ICONERROR ...
void showNotice(HWND owner, std::string_view text, UINT icon);

} // namespace vorantel::win32
