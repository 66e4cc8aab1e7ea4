// libmspack does the decoding; this file only gives it the archive from
// memory and collects what it extracts into memory, so no temporary file is
// ever written and no name from the archive ever reaches the file system.
#include "help/ChmArchive.h"

#include <mspack.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace vorantel::help {
namespace {

// libmspack leaves the contents of a file handle to us; ours reads the
// archive or writes one extracted entry.
struct MemFile : mspack_file {
    // memOpen sets either source or sink, and the callbacks refuse a handle that lacks the one
    // they need. Neither is owned.
    const std::string* source = nullptr;
    std::string* sink = nullptr;
    std::size_t position = 0;
};

MemFile* mem(mspack_file* file)
{
    return static_cast<MemFile*>(file);
}

constexpr const char* kArchiveName = "archive";

// The ITSF header carries two GUIDs, {7C01FD10-...} and {7C01FD11-...}.
// Free Pascal's chmcmd (3.2.2, the compiler Debian ships) writes the first
// one twice, and libmspack refuses such a header as a bad signature; other
// readers accept it. Mend that one byte in our copy.
void acceptFreePascalHeader(std::string& bytes)
{
    constexpr std::size_t kFirstGuid = 0x18;
    constexpr std::size_t kSecondGuid = 0x28;
    constexpr std::size_t kGuidSize = 16;
    static constexpr unsigned char kFirst[kGuidSize] = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                                        0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
    if (bytes.size() < kSecondGuid + kGuidSize || bytes.compare(0, 4, "ITSF") != 0) return;
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(header + kFirstGuid, kFirst, kGuidSize) == 0 &&
        std::memcmp(header + kSecondGuid, kFirst, kGuidSize) == 0) {
        // The first field of a GUID is stored low byte first, so this byte alone turns FD10 into
        // FD11. A header whose GUIDs already differ is left as it is.
        bytes[kSecondGuid] = 0x11;
    }
}
constexpr const char* kSinkName = "entry";

struct MemorySystem : mspack_system {
    const std::string* archive = nullptr;
    // Set only while ChmArchive::read extracts; otherwise it is null and memOpen refuses to write.
    std::string* sink = nullptr;
};

// Knows two names: the archive for reading and the entry for writing. Anything else gets null,
// which libmspack takes as a failed open. The handle is freed by memClose.
mspack_file* memOpen(mspack_system* self, const char* filename, int mode)
{
    auto* system = static_cast<MemorySystem*>(self);
    auto* file = new MemFile;
    if (mode == MSPACK_SYS_OPEN_READ && std::strcmp(filename, kArchiveName) == 0) {
        file->source = system->archive;
    } else if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(filename, kSinkName) == 0 && system->sink) {
        file->sink = system->sink;
        file->sink->clear();
    } else {
        delete file;
        return nullptr;
    }
    return file;
}

void memClose(mspack_file* file)
{
    delete mem(file);
}

int memRead(mspack_file* handle, void* buffer, int bytes)
{
    MemFile* file = mem(handle);
    if (!file->source || bytes < 0) return -1;
    const std::string& source = *file->source;
    // The min keeps the subtraction from wrapping. With 100 bytes and position 90, a request for
    // 32 copies 10; at the end it returns 0, which means end of file.
    const std::size_t left = source.size() - std::min(file->position, source.size());
    const std::size_t count = std::min(left, static_cast<std::size_t>(bytes));
    std::memcpy(buffer, source.data() + file->position, count);
    file->position += count;
    return static_cast<int>(count);
}

int memWrite(mspack_file* handle, void* buffer, int bytes)
{
    MemFile* file = mem(handle);
    if (!file->sink || bytes < 0) return -1;
    const auto count = static_cast<std::size_t>(bytes);
    // ChmArchive::read checks the length the archive declares; this checks what really comes out,
    // so the output stays bounded when the two disagree. A chunk over the limit is refused whole.
    if (file->sink->size() + count > ChmArchive::kMaxEntryBytes) return -1;
    file->sink->append(static_cast<const char*>(buffer), count);
    return bytes;
}

int memSeek(mspack_file* handle, off_t offset, int mode)
{
    MemFile* file = mem(handle);
    if (!file->source) return -1;
    const auto size = static_cast<off_t>(file->source->size());
    off_t base = 0;
    switch (mode) {
    case MSPACK_SYS_SEEK_START:
        base = 0;
        break;
    case MSPACK_SYS_SEEK_CUR:
        base = static_cast<off_t>(file->position);
        break;
    case MSPACK_SYS_SEEK_END:
        base = size;
        break;
    default:
        return -1;
    }
    // Bounding offset by the size first means base + offset can't overflow. With 100 bytes, -10
    // from the end gives 90; the end itself is a valid place.
    if (offset > size || offset < -size) return -1;
    const off_t target = base + offset;
    if (target < 0 || target > size) return -1;
    file->position = static_cast<std::size_t>(target);
    return 0;
}

off_t memTell(mspack_file* file)
{
    return static_cast<off_t>(mem(file)->position);
}

void memMessage(mspack_file*, const char*, ...) {}

void* memAlloc(mspack_system*, size_t bytes)
{
    return std::malloc(bytes);
}
void memFree(void* pointer)
{
    std::free(pointer);
}
void memCopy(void* source, void* destination, size_t bytes)
{
    // libmspack passes the source first, while memmove wants the destination first.
    std::memmove(destination, source, bytes);
}

} // namespace

// Lives on the heap behind a unique_ptr, so bytes and system keep the addresses that
// system.archive and libmspack hold. The entries point to nodes that belong to header.
struct ChmArchive::State {
    std::string bytes;
    MemorySystem system{};
    mschm_decompressor* decompressor = nullptr;
    mschmd_header* header = nullptr;
    std::map<std::string, mschmd_file*, std::less<>> entries;

    // The header has to be closed while the decompressor still exists. Both calls run before the
    // members are destroyed, so their callbacks still find system alive.
    ~State()
    {
        if (decompressor) {
            if (header) decompressor->close(decompressor, header);
            mspack_destroy_chm_decompressor(decompressor);
        }
    }
};

std::unique_ptr<ChmArchive> ChmArchive::open(std::string bytes)
{
    if (bytes.empty() || bytes.size() > kMaxArchiveBytes) return nullptr;

    auto state = std::make_unique<State>();
    state->bytes = std::move(bytes);
    // Must come before the open below, where libmspack checks the GUIDs.
    acceptFreePascalHeader(state->bytes);
    MemorySystem& system = state->system;
    system.open = memOpen;
    system.close = memClose;
    system.read = memRead;
    system.write = memWrite;
    system.seek = memSeek;
    system.tell = memTell;
    system.message = memMessage;
    system.alloc = memAlloc;
    system.free = memFree;
    system.copy = memCopy;
    system.null_ptr = nullptr;
    system.archive = &state->bytes;

    int selftest = MSPACK_ERR_OK;
    // Checks that the library was built with the same off_t size as this code; a mismatch would
    // garble offsets and lengths.
    MSPACK_SYS_SELFTEST(selftest);
    if (selftest != MSPACK_ERR_OK) return nullptr;

    state->decompressor = mspack_create_chm_decompressor(&system);
    if (!state->decompressor) return nullptr;
    state->header = state->decompressor->open(state->decompressor, kArchiveName);
    if (!state->header) return nullptr;

    std::size_t count = 0;
    // count includes skipped files, so the walk ends after kMaxEntries nodes. emplace keeps the
    // first of two equal names.
    for (mschmd_file* file = state->header->files; file && count < kMaxEntries; file = file->next, ++count) {
        if (!file->filename || file->filename[0] != '/') continue;
        state->entries.emplace(file->filename, file);
    }
    return std::unique_ptr<ChmArchive>(new ChmArchive(std::move(state)));
}

// Collects the names that open put into entries. A name listed twice in the archive is added
// twice, so the list is sorted to bring equals together for unique.
ChmArchive::ChmArchive(std::unique_ptr<State> state) : state_(std::move(state))
{
    for (mschmd_file* file = state_->header->files; file; file = file->next) {
        if (file->filename && state_->entries.count(file->filename) && names_.size() < kMaxEntries) {
            names_.emplace_back(file->filename);
        }
    }
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
}

// Defined here because unique_ptr needs the complete State to destroy it.
ChmArchive::~ChmArchive() = default;

bool ChmArchive::contains(std::string_view name) const
{
    return state_->entries.find(name) != state_->entries.end();
}

std::optional<std::string> ChmArchive::read(std::string_view name) const
{
    const auto found = state_->entries.find(name);
    if (found == state_->entries.end()) return std::nullopt;
    mschmd_file* file = found->second;
    if (file->length < 0 || static_cast<unsigned long long>(file->length) > kMaxEntryBytes) return std::nullopt;
    // An empty entry is a success with an empty string, unlike nullopt for a missing or unreadable
    // one.
    if (file->length == 0) return std::string();

    std::string out;
    // sink points at a local, so it is reset right after the extraction. It is shared through
    // state_ even though read is const, so two reads of one archive must not overlap.
    state_->system.sink = &out;
    const int result = state_->decompressor->extract(state_->decompressor, file, kSinkName);
    state_->system.sink = nullptr;
    // A result of the wrong length is refused too, even when libmspack reports success.
    if (result != MSPACK_ERR_OK || out.size() != static_cast<std::size_t>(file->length)) return std::nullopt;
    return out;
}

} // namespace vorantel::help
