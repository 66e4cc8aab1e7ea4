// The records file on Windows. Appends are written at the end of the file
// through a handle opened for FILE_APPEND_DATA and made durable with
// FlushFileBuffers; the lock is LockFileEx on one byte far beyond any data
// (Windows' locks are mandatory, so a lock on the data would stop readers),
// and it ends with the handle, also when the process is killed. Every handle
// shares delete, so the file can be renamed while another game holds it; a
// lock is checked to be on the file the name still holds. A new file, and
// the file that replaces a set-aside one, are written whole under a
// temporary name and then given the real name in one step, never replacing
// a file already there.
#include "RecordsFile.h"

#include <windows.h>

#include <atomic>
#include <system_error>
#include <vector>

namespace vorantel {

namespace {

namespace fs = std::filesystem;

// The byte locked: at 1 TiB, where no records file reaches.
constexpr DWORD kLockOffsetHigh = 0x100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string systemError(const std::string& what, DWORD error)
{
    return what + ": Windows error " + std::to_string(error);
}

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle()
    {
        if (valid()) CloseHandle(handle_);
    }
    Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
    Handle& operator=(Handle&&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

private:
    HANDLE handle_;
};

bool missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

FileRead readWhole(HANDLE file, const std::string& name)
{
    FileRead read;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        read.status = FileRead::Status::Failed;
        read.error = systemError("GetFileSizeEx " + name, GetLastError());
        return read;
    }
    read.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::vector<std::uint8_t> buffer(65536);
    std::uint64_t at = 0;
    for (;;) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &where)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            read.status = FileRead::Status::Failed;
            read.error = systemError("ReadFile " + name, error);
            read.bytes.clear();
            return read;
        }
        if (got == 0) break;
        read.bytes.insert(read.bytes.end(), buffer.data(), buffer.data() + got);
        at += got;
    }
    read.status = FileRead::Status::Read;
    return read;
}

// Appends through the handle: an offset of all ones means the end of file.
DWORD writeAtEnd(HANDLE file, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        OVERLAPPED end{};
        end.Offset = 0xFFFFFFFFu;
        end.OffsetHigh = 0xFFFFFFFFu;
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
        if (!WriteFile(file, data, chunk, &wrote, &end)) return GetLastError();
        if (wrote == 0) return ERROR_WRITE_FAULT;
        data += wrote;
        size -= wrote;
    }
    return ERROR_SUCCESS;
}

fs::path temporaryBeside(const fs::path& path)
{
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / (path.filename().wstring() + L".new-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(++counter));
}

FileResult writeTemporary(const fs::path& path, std::span<const std::uint8_t> bytes, fs::path& temporary)
{
    temporary = temporaryBeside(path);
    DWORD error = ERROR_SUCCESS;
    {
        Handle file(
            CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            return FileResult::failed(systemError("CreateFileW " + utf8(temporary), GetLastError()));
        }
        error = writeAtEnd(file.get(), bytes.data(), bytes.size());
        if (error == ERROR_SUCCESS && !FlushFileBuffers(file.get())) error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporary.c_str());
        return FileResult::failed(systemError("WriteFile " + utf8(temporary), error));
    }
    return {};
}

struct Identity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const Identity&) const = default;
};

bool identityOf(HANDLE file, Identity& identity)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return false;
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

class WindowsLockedFile final : public LockedRecordsFile {
public:
    WindowsLockedFile(Handle file, fs::path path, const RecordsFileOptions& options)
        : file_(std::move(file)), path_(std::move(path)), options_(options)
    {
    }

    FileRead contents() override { return readWhole(file_.get(), utf8(path_)); }

    FileResult truncate(std::uint64_t size) override
    {
        // The locked handle may only append; cutting takes one that may write.
        Handle writer(CreateFileW(path_.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(size);
        if (!writer.valid() || !SetFilePointerEx(writer.get(), at, nullptr, FILE_BEGIN) ||
            !SetEndOfFile(writer.get()) || !FlushFileBuffers(writer.get())) {
            return FileResult::failed(systemError("truncate " + utf8(path_), GetLastError()));
        }
        return {};
    }

    FileResult append(std::span<const std::uint8_t> bytes) override
    {
        const std::size_t piece = options_.pieceSize == 0 ? bytes.size() : options_.pieceSize;
        std::size_t written = 0;
        while (written < bytes.size()) {
            const std::size_t size = std::min(piece, bytes.size() - written);
            if (const DWORD error = writeAtEnd(file_.get(), bytes.data() + written, size); error != ERROR_SUCCESS) {
                return FileResult::failed(systemError("WriteFile " + utf8(path_), error));
            }
            written += size;
            if (options_.afterPiece) options_.afterPiece(written);
        }
        if (!FlushFileBuffers(file_.get())) {
            return FileResult::failed(systemError("FlushFileBuffers " + utf8(path_), GetLastError()));
        }
        return {};
    }

    SetAsideResult setAside(const std::string& stamp, std::span<const std::uint8_t> replacement) override
    {
        // Windows cannot give a name to a new file while the file the name
        // holds is open (ours is, for the lock): the damaged file is renamed
        // away instead (every handle shares delete, so an open file may be),
        // and the replacement, written in full beforehand, takes the free name
        // without replacing anything. A game that made a new file at the name
        // in that moment keeps it; the caller then adds the records to it.
        SetAsideResult result;
        fs::path temporary;
        if (const FileResult written = writeTemporary(path_, replacement, temporary); !written.ok) {
            result.error = written.error;
            return result;
        }
        const std::wstring base = path_.filename().wstring() + L".broken-" + std::wstring(stamp.begin(), stamp.end());
        fs::path aside;
        for (int n = 1;; ++n) {
            aside = path_.parent_path() / (n == 1 ? base : base + L"-" + std::to_wstring(n));
            if (MoveFileExW(path_.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) break;
            const DWORD error = GetLastError();
            if ((error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) || n >= 1000) {
                DeleteFileW(temporary.c_str());
                result.error = systemError("MoveFileExW " + utf8(aside), error);
                return result;
            }
        }
        result.ok = true;
        result.asideName = utf8(aside);
        if (MoveFileExW(temporary.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH)) {
            result.replacementPlaced = true;
            return result;
        }
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            // Neither file at the name: the damaged one goes back, untouched.
            MoveFileExW(aside.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH);
            result.ok = false;
            result.asideName.clear();
            result.error = systemError("MoveFileExW " + utf8(temporary), error);
        }
        return result;
    }

private:
    Handle file_;
    fs::path path_;
    const RecordsFileOptions& options_;
};

class WindowsRecordsFile final : public RecordsFile {
public:
    WindowsRecordsFile(fs::path path, RecordsFileOptions options)
        : path_(std::move(path)), options_(std::move(options))
    {
    }

    FileRead read() override
    {
        Handle file(CreateFileW(path_.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
        if (!file.valid()) {
            const DWORD error = GetLastError();
            FileRead read;
            read.status = missing(error) ? FileRead::Status::Missing : FileRead::Status::Failed;
            read.error = systemError("CreateFileW " + utf8(path_), error);
            return read;
        }
        return readWhole(file.get(), utf8(path_));
    }

    Lock lock(std::span<const std::uint8_t> initial, Wait wait) override
    {
        Lock lock;
        for (int attempt = 0; attempt < 10; ++attempt) {
            Handle file(CreateFileW(path_.c_str(), GENERIC_READ | FILE_APPEND_DATA, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file.valid()) {
                const DWORD error = GetLastError();
                if (!missing(error)) {
                    lock.error = systemError("CreateFileW " + utf8(path_), error);
                    return lock;
                }
                if (const FileResult made = create(initial); !made.ok) {
                    lock.error = made.error;
                    return lock;
                }
                continue;
            }
            OVERLAPPED where{};
            where.OffsetHigh = kLockOffsetHigh;
            const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait == Wait::Try ? LOCKFILE_FAIL_IMMEDIATELY : 0);
            if (!LockFileEx(file.get(), flags, 0, 1, 0, &where)) {
                const DWORD error = GetLastError();
                if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
                    lock.status = Lock::Status::Busy;
                    return lock;
                }
                lock.error = systemError("LockFileEx " + utf8(path_), error);
                return lock;
            }
            Identity held, named;
            Handle byName(CreateFileW(path_.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
            if (byName.valid() && identityOf(file.get(), held) && identityOf(byName.get(), named) && held == named) {
                lock.status = Lock::Status::Locked;
                lock.file = std::make_unique<WindowsLockedFile>(std::move(file), path_, options_);
                return lock;
            }
        }
        lock.error = "the records file " + utf8(path_) + " was replaced again and again";
        return lock;
    }

    std::string name() const override { return utf8(path_); }

private:
    FileResult create(std::span<const std::uint8_t> initial)
    {
        std::error_code error;
        fs::create_directories(path_.parent_path(), error);
        if (error) {
            return FileResult::failed("create " + utf8(path_.parent_path()) + ": " + error.message());
        }
        fs::path temporary;
        if (FileResult written = writeTemporary(path_, initial, temporary); !written.ok) {
            return written;
        }
        // Never replaces: another game that made the file first keeps it.
        const DWORD moved =
            MoveFileExW(temporary.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH) ? ERROR_SUCCESS : GetLastError();
        if (moved != ERROR_SUCCESS) {
            DeleteFileW(temporary.c_str());
            if (moved != ERROR_ALREADY_EXISTS && moved != ERROR_FILE_EXISTS) {
                return FileResult::failed(systemError("MoveFileExW " + utf8(path_), moved));
            }
        }
        return {};
    }

    fs::path path_;
    RecordsFileOptions options_;
};

} // namespace

std::unique_ptr<RecordsFile> openRecordsFile(const std::filesystem::path& path, RecordsFileOptions options)
{
    return std::make_unique<WindowsRecordsFile>(path, std::move(options));
}

} // namespace vorantel
