// CRC-32 as zlib, PNG and Ethernet compute it (reflected polynomial
// 0xEDB88320, initial value and final XOR 0xFFFFFFFF): "123456789" gives
// 0xCBF43926.
#pragma once

#include <cstdint>
#include <span>

namespace vorantel {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

} // namespace vorantel
