// How the windows' child windows and menu items are numbered. Tests find
// controls by these numbers (GetDlgItem, WM_GETTEXT), so they stay as they are.
//
// - A control's id is 1000 + its position in its design::Window::controls
//   span (src/design/WindowDesign.h), in each of the three windows:
//   frmTyping's lblTxt is 1000, its cmdStart 1017, optMode1 1020;
//   frmResult's lblResult 1001, cmdOk 1002; frmAbout's cmdOK 1005.
//   Shapes and the picture (Shape1, Shape2, Image1) are drawn by their window
//   and have no child window: their ids are kept free.
// - A menu item's id is 2000 + 10 × its menu's position in
//   design::kTypingMenus + its position in that menu: menuGameStart 2000,
//   mnuRecords 2001, menuEnd 2002, mnuVersionInfo 2010, mnuDispHelpFile 2011.
// - Window class names are the windows' names: "frmTyping", "frmResult",
//   "frmAbout". Every control's window text is the text it shows.
#pragma once

#include <cstddef>

namespace vorantel::win32 {

inline constexpr int kFirstControlId = 1000;
inline constexpr int kFirstMenuId = 2000;

constexpr int controlId(std::size_t position)
{
    return kFirstControlId + static_cast<int>(position);
}

constexpr int menuItemId(std::size_t menu, std::size_t item)
{
    return kFirstMenuId + 10 * static_cast<int>(menu) + static_cast<int>(item);
}

// The lesson clock's timer on the main window.
inline constexpr unsigned kClockTimerId = 1;

} // namespace vorantel::win32
