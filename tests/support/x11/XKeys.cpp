/*
 * Drives the program under test from outside, as a second X client that injects input through
 * XTest and inspects windows with plain Xlib calls. Characters become keysyms, keysyms become
 * strokes, and strokes become fake key events; a symbol with no key is first bound to a spare
 * keycode on the server. Requests are buffered by Xlib, so the calls that finish an action sync,
 * while press, release and tap leave that to the caller. The methods use the connection without
 * checking it, so ok() must be true before they are called.
 */
#include "XKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <thread>

namespace vorantel::testing {
namespace {

using Clock = std::chrono::steady_clock;

Display* dpy(void* p)
{
    return static_cast<Display*>(p);
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that is missing or empty. The
// length of 1024 counts 32-bit units, so up to 4096 bytes are read.
std::string windowName(Display* d, ::Window w)
{
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // Success is also returned for a property that is missing or of another type; the name then
    // stays empty and the fallback runs.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(d, w, &plain) != 0 && plain != nullptr) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

// Errors of the probing calls (a window that went away) are not fatal.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

void prepareXThreads()
{
    XInitThreads();
}

XKeys::XKeys(const std::string& display)
{
    // Xlib's default handler ends the process on a protocol error, for instance when a window
    // vanishes between being listed and being queried. The replacement is process-wide, so it also
    // applies to the toolkit's connection.
    XSetErrorHandler(&ignoreErrors);
    display_ = XOpenDisplay(display.c_str());
    if (display_ != nullptr) {
        int event = 0, error = 0, major = 0, minor = 0;
        xtest_ = XTestQueryExtension(dpy(display_), &event, &error, &major, &minor) != 0;
    }
}

XKeys::~XKeys()
{
    if (display_ != nullptr) {
        XCloseDisplay(dpy(display_));
    }
}

unsigned long XKeys::keysymOf(char32_t c)
{
    switch (c) {
    case U'\b':
        return XK_BackSpace;
    case U'\t':
        return XK_Tab;
    case U'\r':
        return XK_Return;
    case 27:
        return XK_Escape;
    default:
        // Printable Latin-1 characters have keysyms equal to their codes, so é stays 0xE9. Other
        // characters use the Unicode keysym range: U+20AC becomes 0x010020AC.
        return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) ? c : 0x01000000UL | c;
    }
}

std::optional<XKeys::Stroke> XKeys::strokeFor(char32_t c)
{
    return strokeForSymbol(keysymOf(c));
}

std::optional<XKeys::Stroke> XKeys::keymapStrokeFor(char32_t c)
{
    Display* d = dpy(display_);
    const KeySym sym = keysymOf(c);
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(d, &minCode, &maxCode);
    // Plain first, then with Shift: the key a player would press.
    for (const int level : {0, 1}) {
        // The level is the outer loop, so an unshifted key wins over a shifted one even when its
        // keycode is higher. Only the first layout group is searched.
        for (int code = minCode; code <= maxCode; ++code) {
            if (XkbKeycodeToKeysym(d, static_cast<KeyCode>(code), 0, level) == sym) {
                return Stroke{static_cast<unsigned>(code), level == 1};
            }
        }
    }
    return std::nullopt;
}

std::optional<unsigned> XKeys::keycodeNamed(const char* xkbName)
{
    Display* d = dpy(display_);
    // A mask of 0 fetches the bare description without its key maps; XkbGetNames then fills in the
    // names.
    XkbDescPtr keyboard = XkbGetMap(d, 0, XkbUseCoreKbd);
    if (keyboard == nullptr) {
        return std::nullopt;
    }
    std::optional<unsigned> found;
    if (XkbGetNames(d, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr) {
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code && !found; ++code) {
            // XKB key names have a fixed width of four bytes and no terminator when full: "AE13"
            // uses all four, "TAB" is padded with a NUL. The length therefore bounds the copy, and
            // the padding is cut off before comparing.
            const std::string name(keyboard->names->keys[code].name, XkbKeyNameLength);
            if (name.substr(0, name.find('\0')) == xkbName) {
                found = static_cast<unsigned>(code);
            }
        }
    }
    // Frees the names along with the description; found is a plain number and outlives them.
    XkbFreeKeyboard(keyboard, 0, True);
    return found;
}

std::optional<XKeys::Stroke> XKeys::strokeForKeysym(const char* name)
{
    const KeySym sym = XStringToKeysym(name);
    if (sym == NoSymbol) {
        return std::nullopt;
    }
    return strokeForSymbol(sym);
}

std::optional<XKeys::Stroke> XKeys::strokeForSymbol(unsigned long symbol)
{
    Display* d = dpy(display_);
    const KeySym sym = symbol;
    const KeyCode existing = XKeysymToKeycode(d, sym);
    if (existing != 0) {
        // Shift is asked for when the key's first level holds another symbol: where a and A share
        // a key, 'A' gives shift = true and 'a' gives false.
        const bool plain = XkbKeycodeToKeysym(d, existing, 0, 0) == sym;
        return Stroke{existing, !plain};
    }
    // A spare keycode: one with no symbol at all.
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(d, &minCode, &maxCode);
    // Scans downwards from the highest keycode and takes the first whose base level is empty.
    for (int code = maxCode; code >= minCode; --code) {
        if (XkbKeycodeToKeysym(d, static_cast<KeyCode>(code), 0, 0) == NoSymbol) {
            // Both levels get the symbol, so it comes out whether or not Shift is down, and the
            // stroke needs no Shift. The binding stays on the server after this call.
            KeySym syms[2] = {sym, sym};
            XChangeKeyboardMapping(d, code, 2, syms, 1);
            XSync(d, False);
            // Clients reload their keymap on the notify; give them a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return Stroke{static_cast<unsigned>(code), false};
        }
    }
    return std::nullopt;
}

void XKeys::press(const Stroke& s)
{
    XTestFakeKeyEvent(dpy(display_), s.keycode, True, CurrentTime);
}

void XKeys::release(const Stroke& s)
{
    XTestFakeKeyEvent(dpy(display_), s.keycode, False, CurrentTime);
}

void XKeys::tap(const Stroke& s)
{
    // Shift goes down before the key and up after it, since the client reads the modifier state in
    // force at the press.
    Display* d = dpy(display_);
    const unsigned shift = XKeysymToKeycode(d, XK_Shift_L);
    if (s.shift) {
        XTestFakeKeyEvent(d, shift, True, CurrentTime);
    }
    press(s);
    release(s);
    if (s.shift) {
        XTestFakeKeyEvent(d, shift, False, CurrentTime);
    }
}

// Only the modifier's keycode is used; its own shift flag is ignored. The tapped key may still add
// Shift inside the chord.
void XKeys::chord(const Stroke& modifier, const Stroke& s)
{
    press(modifier);
    tap(s);
    release(modifier);
    sync();
}

bool XKeys::type(const std::u32string& text)
{
    for (const char32_t c : text) {
        const auto s = strokeFor(c);
        if (!s) {
            // Characters before the failing one have already been tapped by then, without a
            // closing sync.
            return false;
        }
        tap(*s);
    }
    sync();
    return true;
}

// syncEvery must not be 0, as it is a divisor. With 70 taps and the default of 32, the server is
// synced after taps 32 and 64 and once more at the end. An empty stroke list returns zero taps and
// zero seconds.
XKeys::FloodResult XKeys::flood(const std::vector<Stroke>& strokes, long count, int syncEvery)
{
    FloodResult result;
    if (strokes.empty()) {
        return result;
    }
    const auto begin = Clock::now();
    for (long i = 0; i < count; ++i) {
        tap(strokes[static_cast<std::size_t>(i) % strokes.size()]);
        ++result.sent;
        if ((i + 1) % syncEvery == 0) {
            sync();
        }
    }
    // The clock stops after this round trip, so the measured time covers the server's handling of
    // the last taps, not just queuing them.
    sync();
    result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return result;
}

void XKeys::sync()
{
    XSync(dpy(display_), False);
}

// Polls the root window's direct children every 50 ms, looking at least once even with a limit of
// 0. An empty text matches the first viewable window.
XKeys::Window XKeys::findWindow(const std::string& text, std::chrono::milliseconds limit)
{
    Display* d = dpy(display_);
    const auto deadline = Clock::now() + limit;
    do {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(d, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
                    windowName(d, children[i]).find(text) != std::string::npos) {
                    found = children[i];
                }
            }
            // Xlib allocates a new child list on each pass, so it is freed before the next one.
            if (children != nullptr) {
                XFree(children);
            }
        }
        if (found != 0) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    return 0;
}

void XKeys::focus(Window window)
{
    Display* d = dpy(display_);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, window, &attributes) != 0) {
        int x = 0, y = 0;
        ::Window child = 0;
        // XTest takes root coordinates, so the window's centre is translated first; -1 means the
        // screen the pointer is on.
        XTranslateCoordinates(d, window, DefaultRootWindow(d), attributes.width / 2, attributes.height / 2, &x, &y,
                              &child);
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    }
    XRaiseWindow(d, window);
    // The server refuses focus for a window that is not viewable, and that error is swallowed by
    // ignoreErrors, so success has to be checked separately.
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
}

// Clipping can return fewer than w * h pixels: x = -2 with w = 5 yields columns 0 to 2, three per
// row.
std::vector<std::uint32_t> XKeys::Snapshot::region(int x, int y, int w, int h) const
{
    std::vector<std::uint32_t> out;
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row) {
        for (int col = std::max(x, 0); col < std::min(x + w, width); ++col) {
            out.push_back(pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(col)]);
        }
    }
    return out;
}

XKeys::Snapshot XKeys::snapshot(Window window)
{
    Display* d = dpy(display_);
    XWindowAttributes attributes{};
    Snapshot shot;
    std::vector<std::uint32_t>& pixels = shot.pixels;
    if (XGetWindowAttributes(d, window, &attributes) == 0) {
        return shot;
    }
    // Fails with a null image when the window is unmapped or reaches past the screen's edge; the
    // snapshot then keeps its zero size.
    XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shot;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    pixels.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height));
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            // XGetPixel hides the image's byte order and row padding; the values follow the window
            // visual's colour masks.
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
        }
    }
    XDestroyImage(image);
    return shot;
}

// This is a request the client may answer in its own way, so returning does not mean the window is
// gone. With an empty event mask the message goes to the client that created the window.
void XKeys::close(Window window)
{
    Display* d = dpy(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
}

void XKeys::setAutoRepeat(unsigned delayMs, unsigned ratePerSecond)
{
    Display* d = dpy(display_);
    XAutoRepeatOn(d);
    // XKB wants the interval in milliseconds, not a rate: 25 repeats per second become 40. A rate
    // of 0 falls back to one repeat per second rather than dividing by zero.
    XkbSetAutoRepeatRate(d, XkbUseCoreKbd, delayMs, ratePerSecond > 0 ? 1000 / ratePerSecond : 1000);
    XSync(d, False);
}

void XKeys::click(int x, int y)
{
    Display* d = dpy(display_);
    // The pointer moves first because button events carry no position of their own and land where
    // the pointer is.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

} // namespace vorantel::testing
