// Real key and pointer events through the X server's XTest extension, sent
// on a connection of their own, and what a test needs to find, focus, look
// at and close the program's windows on that server.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorantel::testing {

// Call once before any X connection of the process is opened: the key
// sender runs on a thread of its own beside the toolkit's connection.
void prepareXThreads();

class XKeys {
public:
    // A key of the server's keymap and whether Shift is needed for it.
    struct Stroke {
        unsigned keycode = 0;
        bool shift = false;
    };
    struct FloodResult {
        long sent = 0;      // key presses (each with its release)
        double seconds = 0; // from the first press to the last sync
        double rate() const { return seconds > 0 ? static_cast<double>(sent) / seconds : 0; }
    };
    using Window = unsigned long;

    // Opens a connection to display (":N"); ok() tells whether it did.
    explicit XKeys(const std::string& display);
    ~XKeys();
    XKeys(const XKeys&) = delete;
    XKeys& operator=(const XKeys&) = delete;

    bool ok() const { return display_ != nullptr; }
    bool hasXTest() const { return xtest_; }

    // The stroke that types character c with the server's keymap. A
    // character the keymap lacks is given a spare keycode of its own first
    // (a Unicode keysym), as a remapping tool or an input device would.
    std::optional<Stroke> strokeFor(char32_t c);
    // The stroke of a named keysym ("Escape", "dead_acute"), given a spare
    // keycode in the same way when the keymap lacks it.
    std::optional<Stroke> strokeForKeysym(const char* name);
    // The stroke of the server's keymap that types c, never a spare keycode:
    // none when no key of the layout carries it.
    std::optional<Stroke> keymapStrokeFor(char32_t c);
    // The keycode of the key an XKB key name (AE13, AB11) stands for in the
    // server's keyboard description.
    std::optional<unsigned> keycodeNamed(const char* xkbName);

    void press(const Stroke& s);
    void release(const Stroke& s);
    // Press and release, with Shift around it where needed.
    void tap(const Stroke& s);
    // Taps every character of text; false if one has no stroke.
    bool type(const std::u32string& text);
    // Taps s while modifier is held down (Alt+G).
    void chord(const Stroke& modifier, const Stroke& s);

    // count taps cycling over strokes, as fast as the server takes them: a
    // round trip after every syncEvery taps keeps its input queue from
    // overflowing (it would drop events) while never waiting on the client.
    FloodResult flood(const std::vector<Stroke>& strokes, long count, int syncEvery = 32);

    // Waits until the server has handled everything sent so far.
    void sync();

    // A viewable top-level window whose name contains text; 0 when none
    // turns up within limit.
    Window findWindow(const std::string& text, std::chrono::milliseconds limit);
    // Gives window the keyboard and puts the pointer in it.
    void focus(Window window);
    // The window's pixels now, row by row (empty when it cannot be read).
    struct Snapshot {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        // The pixels of a rectangle (clipped to the window), row by row.
        std::vector<std::uint32_t> region(int x, int y, int w, int h) const;
    };
    Snapshot snapshot(Window window);
    // Asks the window to close, as a window manager's close button does.
    void close(Window window);
    // The server's keyboard auto-repeat: delay before the first repeat and
    // repeats per second.
    void setAutoRepeat(unsigned delayMs, unsigned ratePerSecond);
    // A click of the first button at a point of the root window.
    void click(int x, int y);

private:
    std::optional<Stroke> strokeForSymbol(unsigned long keysym);
    static unsigned long keysymOf(char32_t c);

    void* display_ = nullptr; // Display*, kept out of this header
    bool xtest_ = false;
};

} // namespace vorantel::testing
