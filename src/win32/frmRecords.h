// The records window: the player's lessons of one mode at a time, their
// figures, the progress chart (picChart), the map of the keys missed
// (picKeys) and the list of the last lessons, modal over the main window.
// It reads the records when it opens; created each time it is shown.
#pragma once

#include "DesignedWindow.h"
#include "records/RecordStore.h"
#include "records/RecordsView.h"

#include <functional>
#include <vector>

namespace vorantel::win32 {

class PlayerRecords;

class frmRecords final : public DesignedWindow {
public:
    // Tells what the reading of the records found, over the window given.
    using Teller = std::function<void(HWND over, const StoreOutcome& outcome)>;

    // Reads the records (none: nothing to show) and shows mode (1..6).
    frmRecords(HINSTANCE instance, HWND owner, const PlayerRecords* records, int mode, Teller tell);
    ~frmRecords() override;

    int mode() const { return view_.mode; }
    const RecordsView& view() const { return view_; }

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void laidOut() override;
    LRESULT canvasMessage(std::size_t position, HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) override;
    void paintCanvas(std::size_t position, HDC dc, const RECT& client) override;

private:
    std::size_t position(std::string_view name) const;
    void placeOverOwner(HWND owner);
    void showMode(int mode);
    void fillList();
    void exportToFile();

    // The chart.
    void paintChart(HDC dc, const RECT& client);
    // The keyboard map: every key's face in picKeys' pixels, the key under a
    // point of it, the focus the arrow keys move.
    void paintKeys(HDC dc, const RECT& client);
    RECT keyBox(int key) const;
    int keyAt(POINT point) const;
    void moveKeyFocus(UINT key);
    void placeKeyTips();
    void showFocusedTip();
    void hideFocusedTip();
    int scaled(int pixelsAt96) const;

    const PlayerRecords* records_;
    Teller tell_;
    std::vector<LessonRecord> all_;
    StoreOutcome loadOutcome_;
    RecordsView view_;
    std::size_t combo_, lessons_, best_, average_, chart_, keys_, list_, export_, close_;
    HWND keyTips_ = nullptr;   // a tip on every key that types a tallied character, under the mouse
    HWND focusTip_ = nullptr;  // the focused key's tip, while picKeys has the keyboard
    int focusedKey_ = 0;
};

} // namespace vorantel::win32
