// The key handler's codes for what a Qt key event typed.
#pragma once

#include "lesson/TypedKeys.h"

#include <QKeyEvent>

#include <string_view>
#include <vector>

namespace vorantel {

inline std::vector<std::int32_t> keyCodesOf(const QKeyEvent& event)
{
    const QString text = event.text();
    return keyHandlerCodes(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

} // namespace vorantel
