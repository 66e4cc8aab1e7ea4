// Writes the five cue clips as RIFF WAVE files (PCM, mono, 22050 Hz, 8-bit)
// named cue1.wav ... cue6.wav into the folder given as the only argument.
// The build runs it and embeds the files in the program.
#include "SoundDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// 8-bit PCM is unsigned: 128 is silence.
std::uint8_t toUnsigned8(double x)
{
    const double clamped = std::clamp(x, -1.0, 1.0);
    return static_cast<std::uint8_t>(128 + std::lround(127.0 * clamped));
}

std::vector<std::uint8_t> waveImage(const std::vector<double>& samples)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size());
    const std::uint32_t pad = dataBytes % 2; // chunks are word-aligned
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    putLe(out, 4 + (8 + 16) + (8 + dataBytes + pad), 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, 1, 2); // mono
    putLe(out, vorantel::clips::kSampleRate, 4);
    putLe(out, vorantel::clips::kSampleRate, 4); // bytes per second
    putLe(out, 1, 2);                            // bytes per sample frame
    putLe(out, 8, 2);                            // bits per sample
    putTag(out, "data");
    putLe(out, dataBytes, 4);
    for (double x : samples) {
        out.push_back(toUnsigned8(x));
    }
    if (pad != 0) {
        out.push_back(0);
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    namespace clips = vorantel::clips;
    const struct {
        int cue;
        std::vector<double> samples;
    } cues[] = {
        {1, clips::modeSelect()},  {3, clips::lessonEnd()}, {4, clips::miss()},
        {5, clips::lessonStart()}, {6, clips::correct()},
    };
    for (const auto& c : cues) {
        const std::string path = std::string(argv[1]) + "/cue" + std::to_string(c.cue) + ".wav";
        if (!writeFile(path, waveImage(c.samples))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
