/*
 * Shows the program's message boxes; for the quit question a CBT hook on the calling thread
 * changes the button captions while the box is being activated.
 */
#include "QuestionBox.h"

#include "Text.h"
#include "design/WindowDesign.h"
#include "lesson/Shell.h"

#include <string>

namespace vorantel::win32 {
namespace {

// The box takes its button texts from the system's language; they are
// renamed when the box is first activated, before it is painted.
thread_local HHOOK renameHook = nullptr;
// Limits the renaming to one box for each question.
thread_local bool renamed = false;

LRESULT CALLBACK renameButtons(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && !renamed) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        // The class name of the system's dialogs, message boxes included; other windows pass
        // through and leave renamed false.
        if (std::wstring_view(className) == L"#32770") {
            SetDlgItemTextW(box, IDYES, widen(design::kYesCaption).c_str());
            SetDlgItemTextW(box, IDNO, widen(design::kNoCaption).c_str());
            renamed = true;
        }
    }
    return CallNextHookEx(renameHook, code, wParam, lParam);
}

} // namespace

bool askQuitQuestion(HWND owner)
{
    // Kept and put back, so a question asked while another is open leaves the outer one's state
    // intact. If the hook cannot be set, the box still appears with the system's captions.
    const HHOOK outer = renameHook;
    const bool outerRenamed = renamed;
    renameHook = SetWindowsHookExW(WH_CBT, renameButtons, nullptr, GetCurrentThreadId());
    renamed = false;
    const int answer = MessageBoxW(owner, widen(kQuitQuestion).c_str(), widen(kApplicationTitle).c_str(),
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
    if (renameHook) UnhookWindowsHookEx(renameHook);
    renameHook = outer;
    renamed = outerRenamed;
    return answer == IDYES;
}

void showNotice(HWND owner, std::string_view text, UINT icon)
{
    MessageBoxW(owner, widen(text).c_str(), widen(kApplicationTitle).c_str(), MB_OK | icon);
}

} // namespace vorantel::win32
