#include "CueClips.h"

#include <windows.h>

#include <cstring>

namespace vorantel {
namespace {

// The resource type and language every clip is stored under (CueClips.rc).
constexpr const wchar_t* kClipType = L"TYPING_SOUND";
constexpr WORD kClipLanguage = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT); // 1041

// An integer resource id as the resource functions take it (MAKEINTRESOURCEW).
LPCWSTR resourceId(int id)
{
    return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}

} // namespace

ClipBytes loadCueClip(Cue cue)
{
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceExW(program, kClipType, resourceId(static_cast<int>(cue)), kClipLanguage);
    if (found == nullptr) {
        return bytes;
    }
    const DWORD size = SizeofResource(program, found);
    HGLOBAL loaded = LoadResource(program, found);
    const void* first = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (first != nullptr && size > 0) {
        bytes->resize(size);
        std::memcpy(bytes->data(), first, size);
    }
    return bytes;
}

} // namespace vorantel
