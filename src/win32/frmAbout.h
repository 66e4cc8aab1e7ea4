// The version window: the program's name, version and the maker's notice,
// at a fixed place on the screen. Created each time it is shown.
#pragma once

#include "DesignedWindow.h"

namespace vorantel::win32 {

class frmAbout final : public DesignedWindow {
public:
    frmAbout(HINSTANCE instance, HWND owner);

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void placeOnScreen();
};

} // namespace vorantel::win32
