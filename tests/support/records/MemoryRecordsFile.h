// A records file in memory behind the store's seam, with the faults the
// store must survive on demand: a writer killed after any byte of an append,
// a full disk, a read-only folder, a file that cannot be read, a lock held
// by another game. Several MemoryRecordsFile on one MemoryDisk are several
// games sharing the player's file.
#pragma once

#include "records/RecordsFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorantel::testing {

// Thrown from an append stopped by MemoryDisk::killAfter: the writer's
// process is gone; what it wrote stays, its lock is released.
struct WriterKilled : std::runtime_error {
    WriterKilled() : std::runtime_error("writer killed") {}
};

struct MemoryDisk {
    std::optional<std::vector<std::uint8_t>> file; // the bytes at the file's name
    std::map<std::string, std::vector<std::uint8_t>> setAside;
    bool locked = false;

    bool readOnly = false;                // no file can be made or changed
    std::optional<std::size_t> spaceLeft; // bytes the disk can still take
    bool readFails = false;               // the file exists and cannot be read
    std::optional<std::size_t> killAfter; // the next append stops after this many bytes
    // Windows' way of a set-aside racing another game: the damaged file is
    // renamed away, and these bytes (that game's new file) take the name
    // before the replacement can.
    std::optional<std::vector<std::uint8_t>> newFileDuringSetAside;

    // Counts, for checks that the store never rewrites a file.
    int appends = 0;
    int truncates = 0;
};

class MemoryRecordsFile final : public RecordsFile {
public:
    explicit MemoryRecordsFile(MemoryDisk& disk) : disk_(disk) {}

    FileRead read() override;
    Lock lock(std::span<const std::uint8_t> initial, Wait wait) override;
    std::string name() const override { return "records.dat"; }

private:
    MemoryDisk& disk_;
};

} // namespace vorantel::testing
