// Text for the inspector's one-line JSON answers: UTF-16 window texts as
// UTF-8 JSON strings, every control character escaped so a CR LF in a text
// box comes out as the two characters it is.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vorantel::inspector {

// Asks the API for the size first, then converts into a string of exactly that size. The length is
// passed explicitly, so no terminator is counted or stored.
inline std::string utf8(std::wstring_view text)
{
    // A length of zero makes the conversion call fail, so empty text is answered before it.
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

inline std::wstring wide(std::string_view text)
{
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// Goes byte by byte: in UTF-8 every byte of a multi-byte character is 0x80 or more, so such text
// passes unchanged. The unsigned cast matters, since a negative char would otherwise count as
// below 0x20.
inline std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

inline std::string quoted(std::wstring_view text)
{
    return quoted(utf8(text));
}

// Decimal, because the command reader parses handles in base 10.
inline std::string handle(HWND window)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

// Left, top, width, height: edges 10, 20, 110, 50 give [10,20,100,30].
inline std::string box(const RECT& r)
{
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) +
           "," + std::to_string(r.bottom - r.top) + "]";
}

} // namespace vorantel::inspector
