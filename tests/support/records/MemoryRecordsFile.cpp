/*
 * Plays a records file and its lock on a MemoryDisk that several stores can share. Taking the lock
 * creates the file when it is missing and returns an object whose lifetime is the lock;
 * truncating, appending and setting aside go through that object, while a plain read ignores the
 * lock. Writes are booked against the disk's free space when a limit is set. Requested faults come
 * back as errno names, but a killed writer and a blocking wait throw.
 */
#include "MemoryRecordsFile.h"

#include <memory>

namespace vorantel::testing {

namespace {

class MemoryLockedFile final : public LockedRecordsFile {
public:
    explicit MemoryLockedFile(MemoryDisk& disk) : disk_(disk) { disk_.locked = true; }
    ~MemoryLockedFile() override
    {
        // After a set-aside the lock is already free and another store may hold it, so clearing it
        // here would release that store's lock.
        if (!setAside_) disk_.locked = false;
    }

    FileRead contents() override
    {
        FileRead read;
        if (disk_.readFails) {
            read.status = FileRead::Status::Failed;
            read.error = "EIO";
            return read;
        }
        if (!disk_.file) {
            read.status = FileRead::Status::Missing;
            return read;
        }
        read.status = FileRead::Status::Read;
        read.bytes = *disk_.file;
        return read;
    }

    FileResult truncate(std::uint64_t size) override
    {
        if (disk_.readOnly) return FileResult::failed("EROFS");
        // Cut bytes become free space again: 100 bytes cut to 60 with 10 left leave 50.
        if (disk_.spaceLeft && size < disk_.file->size()) *disk_.spaceLeft += disk_.file->size() - size;
        disk_.file->resize(static_cast<std::size_t>(size));
        ++disk_.truncates;
        return {};
    }

    FileResult append(std::span<const std::uint8_t> bytes) override
    {
        if (disk_.readOnly) return FileResult::failed("EROFS");
        ++disk_.appends;
        std::size_t take = bytes.size();
        if (disk_.killAfter) take = std::min(take, *disk_.killAfter);
        bool full = false;
        if (disk_.spaceLeft && take > *disk_.spaceLeft) {
            take = *disk_.spaceLeft;
            full = true;
        }
        disk_.file->insert(disk_.file->end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        if (disk_.spaceLeft) *disk_.spaceLeft -= take;
        // What fitted is already in the file. A kill wins over a full disk, and a limit of at
        // least the whole append kills nothing but is still used up.
        if (disk_.killAfter && *disk_.killAfter < bytes.size()) {
            disk_.killAfter.reset();
            throw WriterKilled();
        }
        disk_.killAfter.reset();
        if (full) return FileResult::failed("ENOSPC");
        return {};
    }

    SetAsideResult setAside(const std::string& stamp, std::span<const std::uint8_t> replacement) override
    {
        SetAsideResult result;
        if (disk_.readOnly) {
            result.error = "EROFS";
            return result;
        }
        // The replacement must fit beside the damaged file, whose bytes stay on the disk. Failing
        // here leaves file and lock untouched.
        if (disk_.spaceLeft && replacement.size() > *disk_.spaceLeft) {
            result.error = "ENOSPC";
            return result;
        }
        std::string name = "records.dat.broken-" + stamp;
        // A stamp already used gets "-2", then "-3", so an earlier set-aside is not overwritten.
        for (int n = 2; disk_.setAside.count(name); ++n) name = "records.dat.broken-" + stamp + "-" + std::to_string(n);
        disk_.setAside[name] = *disk_.file;
        // The lock goes with the file to its new name.
        disk_.locked = false;
        setAside_ = true;
        result.ok = true;
        result.asideName = name;
        // The set-aside itself succeeded, so ok stays true, but the replacement is dropped and
        // replacementPlaced is not set.
        if (disk_.newFileDuringSetAside) {
            disk_.file = *disk_.newFileDuringSetAside;
            disk_.newFileDuringSetAside.reset();
            return result;
        }
        disk_.file = std::vector<std::uint8_t>(replacement.begin(), replacement.end());
        if (disk_.spaceLeft) *disk_.spaceLeft -= replacement.size();
        result.replacementPlaced = true;
        return result;
    }

private:
    MemoryDisk& disk_;
    bool setAside_ = false;
};

} // namespace

FileRead MemoryRecordsFile::read()
{
    FileRead read;
    if (!disk_.file) {
        read.status = FileRead::Status::Missing;
    } else if (disk_.readFails) {
        read.status = FileRead::Status::Failed;
        read.error = "EIO";
    } else {
        read.status = FileRead::Status::Read;
        read.bytes = *disk_.file;
    }
    return read;
}

RecordsFile::Lock MemoryRecordsFile::lock(std::span<const std::uint8_t> initial, Wait wait)
{
    Lock lock;
    // Tested before readOnly, so a held lock on a read-only disk reports Busy, not EROFS.
    if (disk_.locked) {
        if (wait == Wait::Block) {
            // One thread: waiting here would wait for ever.
            throw std::logic_error("a blocking lock on a memory file another store holds");
        }
        lock.status = Lock::Status::Busy;
        return lock;
    }
    if (disk_.readOnly) {
        lock.error = "EROFS";
        return lock;
    }
    // The initial bytes serve only a missing file; an existing one, even empty, keeps its
    // contents.
    if (!disk_.file) {
        if (disk_.spaceLeft && initial.size() > *disk_.spaceLeft) {
            lock.error = "ENOSPC";
            return lock;
        }
        disk_.file = std::vector<std::uint8_t>(initial.begin(), initial.end());
        if (disk_.spaceLeft) *disk_.spaceLeft -= initial.size();
    }
    lock.status = Lock::Status::Locked;
    lock.file = std::make_unique<MemoryLockedFile>(disk_);
    return lock;
}

} // namespace vorantel::testing
