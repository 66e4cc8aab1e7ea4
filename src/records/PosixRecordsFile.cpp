// The records file on Linux. Appends go through O_APPEND and fsync; the lock
// is flock() on the open file, so it ends with the process, however it ends,
// and it is checked to be on the file the name still holds (a set-aside may
// have renamed the one opened a moment before). A new file, and the file that
// replaces a set-aside one, are written whole under a temporary name and then
// given the real name in one step (link, rename), with the folder synced.
#include "RecordsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

namespace vorantel {

namespace {

namespace fs = std::filesystem;

std::string systemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// write() until all is written, EINTR retried; the error number on failure.
int writeAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

FileRead readWhole(int fd, const std::string& name)
{
    FileRead read;
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        read.status = FileRead::Status::Failed;
        read.error = systemError("fstat " + name, errno);
        return read;
    }
    read.bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            read.status = FileRead::Status::Failed;
            read.error = systemError("read " + name, errno);
            read.bytes.clear();
            return read;
        }
        if (n == 0) break;
        read.bytes.insert(read.bytes.end(), buffer, buffer + n);
        at += n;
    }
    read.status = FileRead::Status::Read;
    return read;
}

int syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int status = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return status;
}

// A name beside path that no other writer, thread or process, picks.
fs::path temporaryBeside(const fs::path& path)
{
    static std::atomic<unsigned> counter{0};
    return path.parent_path() /
           (path.filename().string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

// Writes bytes whole under a temporary name beside path, synced; the
// temporary's name, or an error.
FileResult writeTemporary(const fs::path& path, std::span<const std::uint8_t> bytes, fs::path& temporary)
{
    temporary = temporaryBeside(path);
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        return FileResult::failed(systemError("create " + temporary.string(), errno));
    }
    int error = writeAll(fd.get(), bytes.data(), bytes.size());
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return FileResult::failed(systemError("write " + temporary.string(), error));
    }
    return {};
}

class PosixLockedFile final : public LockedRecordsFile {
public:
    PosixLockedFile(Descriptor fd, fs::path path, const RecordsFileOptions& options)
        : fd_(std::move(fd)), path_(std::move(path)), options_(options)
    {
    }

    FileRead contents() override { return readWhole(fd_.get(), path_.string()); }

    FileResult truncate(std::uint64_t size) override
    {
        if (::ftruncate(fd_.get(), static_cast<off_t>(size)) != 0 || ::fsync(fd_.get()) != 0) {
            return FileResult::failed(systemError("truncate " + path_.string(), errno));
        }
        return {};
    }

    FileResult append(std::span<const std::uint8_t> bytes) override
    {
        const std::size_t piece = options_.pieceSize == 0 ? bytes.size() : options_.pieceSize;
        std::size_t written = 0;
        while (written < bytes.size()) {
            const std::size_t size = std::min(piece, bytes.size() - written);
            if (const int error = writeAll(fd_.get(), bytes.data() + written, size); error != 0) {
                return FileResult::failed(systemError("write " + path_.string(), error));
            }
            written += size;
            if (options_.afterPiece) options_.afterPiece(written);
        }
        if (::fsync(fd_.get()) != 0) {
            return FileResult::failed(systemError("fsync " + path_.string(), errno));
        }
        return {};
    }

    SetAsideResult setAside(const std::string& stamp, std::span<const std::uint8_t> replacement) override
    {
        SetAsideResult result;
        // The old file keeps its bytes under a second name first, so that the
        // name below is never without a file.
        const std::string base = path_.filename().string() + ".broken-" + stamp;
        fs::path aside;
        for (int n = 1;; ++n) {
            aside = path_.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
            if (::link(path_.c_str(), aside.c_str()) == 0) break;
            if (errno != EEXIST || n >= 1000) {
                result.error = systemError("link " + aside.string(), errno);
                return result;
            }
        }
        fs::path temporary;
        if (const FileResult written = writeTemporary(path_, replacement, temporary); !written.ok) {
            ::unlink(aside.c_str());
            result.error = written.error;
            return result;
        }
        if (::rename(temporary.c_str(), path_.c_str()) != 0) {
            result.error = systemError("rename " + temporary.string(), errno);
            ::unlink(temporary.c_str());
            ::unlink(aside.c_str());
            return result;
        }
        syncFolder(path_.parent_path());
        result.ok = true;
        result.replacementPlaced = true;
        result.asideName = aside.string();
        return result;
    }

private:
    Descriptor fd_;
    fs::path path_;
    const RecordsFileOptions& options_;
};

class PosixRecordsFile final : public RecordsFile {
public:
    PosixRecordsFile(fs::path path, RecordsFileOptions options) : path_(std::move(path)), options_(std::move(options))
    {
    }

    FileRead read() override
    {
        Descriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) {
            FileRead read;
            read.status = errno == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed;
            read.error = systemError("open " + path_.string(), errno);
            return read;
        }
        return readWhole(fd.get(), path_.string());
    }

    Lock lock(std::span<const std::uint8_t> initial, Wait wait) override
    {
        Lock lock;
        for (int attempt = 0; attempt < 10; ++attempt) {
            Descriptor fd(::open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
            if (fd.get() < 0) {
                if (errno != ENOENT) {
                    lock.error = systemError("open " + path_.string(), errno);
                    return lock;
                }
                if (const FileResult made = create(initial); !made.ok) {
                    lock.error = made.error;
                    return lock;
                }
                continue;
            }
            int locked;
            do {
                locked = ::flock(fd.get(), LOCK_EX | (wait == Wait::Try ? LOCK_NB : 0));
            } while (locked != 0 && errno == EINTR);
            if (locked != 0) {
                if (errno == EWOULDBLOCK) {
                    lock.status = Lock::Status::Busy;
                    return lock;
                }
                lock.error = systemError("flock " + path_.string(), errno);
                return lock;
            }
            struct stat held{}, named{};
            if (::fstat(fd.get(), &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                lock.status = Lock::Status::Locked;
                lock.file = std::make_unique<PosixLockedFile>(std::move(fd), path_, options_);
                return lock;
            }
            // Renamed away between open and flock: take the file the name holds now.
        }
        lock.error = "the records file " + path_.string() + " was replaced again and again";
        return lock;
    }

    std::string name() const override { return path_.string(); }

private:
    // The file with initial in it, whole, unless another writer made one first.
    FileResult create(std::span<const std::uint8_t> initial)
    {
        std::error_code error;
        fs::create_directories(path_.parent_path(), error);
        if (error) {
            return FileResult::failed("create " + path_.parent_path().string() + ": " + error.message());
        }
        fs::path temporary;
        if (FileResult written = writeTemporary(path_, initial, temporary); !written.ok) {
            return written;
        }
        int linked = ::link(temporary.c_str(), path_.c_str()) == 0 ? 0 : errno;
        if (linked == EPERM || linked == EOPNOTSUPP) {
            // A file system without hard links: a rename that never replaces.
            linked = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
        }
        ::unlink(temporary.c_str());
        if (linked != 0 && linked != EEXIST) {
            return FileResult::failed(systemError("link " + path_.string(), linked));
        }
        syncFolder(path_.parent_path());
        return {};
    }

    fs::path path_;
    RecordsFileOptions options_;
};

} // namespace

std::unique_ptr<RecordsFile> openRecordsFile(const std::filesystem::path& path, RecordsFileOptions options)
{
    return std::make_unique<PosixRecordsFile>(path, std::move(options));
}

} // namespace vorantel
