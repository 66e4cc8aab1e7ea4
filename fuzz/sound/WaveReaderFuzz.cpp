// Any bytes given to the WAVE reader give either an error and no samples, or
// 8-bit mono samples that lie inside the RIFF chunk of the image; never a
// read outside the image (the sanitizers watch for that).
#include "sound/WaveReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> image(data, size);
    const vorantel::WaveReadResult result = vorantel::readWave(image);
    if (!result.ok()) {
        if (!result.clip.samples.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::uint64_t riffEnd = 8 + (std::uint64_t{data[4]} | std::uint64_t{data[5]} << 8 |
                                       std::uint64_t{data[6]} << 16 | std::uint64_t{data[7]} << 24);
    const std::uint8_t* first = result.clip.samples.data();
    const std::uint8_t* end = first + result.clip.samples.size();
    if (result.clip.sampleRate == 0 || (first != nullptr && (first < data + 12 || end > data + riffEnd))) {
        std::abort();
    }
    volatile std::uint32_t sum = 0;
    for (const std::uint8_t s : result.clip.samples) {
        sum = sum + s; // touch every sample the reader hands out
    }
    return 0;
}
