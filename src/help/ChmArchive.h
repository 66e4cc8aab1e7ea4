// Reads the entries of a compiled HTML Help (.chm) file held in memory.
// Free of any window toolkit so the tests and the fuzzer can drive it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorantel::help {

class ChmArchive {
public:
    // Caps that keep a hostile file from taking the game's memory.
    static constexpr std::size_t kMaxArchiveBytes = 32u * 1024u * 1024u;
    static constexpr std::size_t kMaxEntryBytes = 8u * 1024u * 1024u;
    static constexpr std::size_t kMaxEntries = 4096;

    // The archive keeps its own copy of bytes; nullptr when they are not a
    // readable help file (empty, truncated, random, too large).
    static std::unique_ptr<ChmArchive> open(std::string bytes);

    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;
    ~ChmArchive();

    // Entry names as the file stores them, each starting with "/"
    // ("/index.htm", "/#SYSTEM"), sorted, each once.
    const std::vector<std::string>& names() const { return names_; }
    bool contains(std::string_view name) const;
    // The entry's bytes, or nothing when it is absent or does not decode.
    std::optional<std::string> read(std::string_view name) const;

    struct State;

private:
    explicit ChmArchive(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
    std::vector<std::string> names_;
};

} // namespace vorantel::help
