/*
 * Computes a CRC-32 one byte at a time, using a 256-entry table built at compile time.
 */
#include "Crc32.h"

#include <array>

namespace vorantel {

namespace {

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            // Shifts out the low bit first, matching the right shift in crc32.
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        c = kTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
    }
    // Empty input leaves c at its initial value, so the result is 0.
    return c ^ 0xFFFFFFFFu;
}

} // namespace vorantel
