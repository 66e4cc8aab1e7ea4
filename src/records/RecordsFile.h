// The seam between the store's logic and the disk: one player's records
// file, read whole, and changed only while locked against the other writers
// (other threads, other games running for the same player).
//
// The store decides everything from the bytes (RecordFormat.h); a file
// implementation only moves them. Tests put a file in memory behind it, with
// faults on demand; the game puts the real file (openRecordsFile).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorantel {

struct FileRead {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes;
    std::string error; // Failed: what the system said
};

struct FileResult {
    bool ok = true;
    std::string error;

    static FileResult failed(std::string why) { return {false, std::move(why)}; }
};

struct SetAsideResult {
    bool ok = false;
    std::string asideName;         // the file's new name, beside its old one
    bool replacementPlaced = false; // the replacement holds the file's name now
    std::string error;
};

// The file while this writer holds its lock. The lock is on the file itself
// (not on its name): it ends when this object is destroyed.
class LockedRecordsFile {
public:
    virtual ~LockedRecordsFile() = default;
    // Everything the file holds now.
    virtual FileRead contents() = 0;
    // Cuts the file to size bytes and makes that durable.
    virtual FileResult truncate(std::uint64_t size) = 0;
    // Adds bytes at the end in one write and makes them durable before it
    // returns (fsync, FlushFileBuffers).
    virtual FileResult append(std::span<const std::uint8_t> bytes) = 0;
    // Gives the file a new name beside its own, "<name>.broken-<stamp>" (or
    // "-2", "-3", ... after it when taken) and puts replacement, a whole new
    // file, at its own name in its place. The old bytes are kept as they
    // were; the lock stays on the file under its new name. On Linux the name
    // is never without a file. On Windows it is for a moment, and a game that
    // makes a new file there then keeps it: replacementPlaced is false and
    // the caller adds the replacement's records to that file.
    virtual SetAsideResult setAside(const std::string& stamp, std::span<const std::uint8_t> replacement) = 0;
};

class RecordsFile {
public:
    enum class Wait { Block, Try };
    struct Lock {
        enum class Status { Locked, Busy, Failed };
        Status status = Status::Failed;
        std::unique_ptr<LockedRecordsFile> file;
        std::string error;
    };

    virtual ~RecordsFile() = default;
    // The whole file as it is now, without a lock (a writer may be adding to
    // it at this moment: its entry is then cut short, which reading allows).
    virtual FileRead read() = 0;
    // The file, locked; when there is none yet it is made holding initial,
    // whole or not at all, with its folder. Busy only with Wait::Try.
    virtual Lock lock(std::span<const std::uint8_t> initial, Wait wait) = 0;
    // The file's name, for notices.
    virtual std::string name() const = 0;
};

// Where a test stops a real writer part way: the file writes an append in
// pieces of pieceSize bytes and calls afterPiece with the bytes written so far.
struct RecordsFileOptions {
    std::size_t pieceSize = 0; // 0: the whole append in one write
    std::function<void(std::size_t written)> afterPiece;
};

// The real file at path (POSIX or Win32).
std::unique_ptr<RecordsFile> openRecordsFile(const std::filesystem::path& path, RecordsFileOptions options = {});

} // namespace vorantel
