// The result window: every character mistyped in the lesson, with how often.
// Created for one lesson end and discarded when closed.
#pragma once

#include "DesignedWindow.h"

namespace vorantel {
class MissTally;
}

namespace vorantel::win32 {

class frmResult final : public DesignedWindow {
public:
    frmResult(HINSTANCE instance, HWND owner, const MissTally& tally);

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND ok() const;
};

} // namespace vorantel::win32
