// The player's records in the game: the file in %APPDATA%\Vorantel, its
// store and the writer's thread, listening to the lesson for every lesson
// that reaches its end. What the writer has to tell comes back to the main
// window's thread as a posted message; the window shows it there, once per
// kind (RecordNotices), never while the player types.
#pragma once

#include "lesson/LessonLog.h"
#include "records/LessonRecorder.h"
#include "records/RecordStore.h"
#include "records/RecordWriter.h"
#include "records/RecordsFile.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vorantel::win32 {

// Posted to the window given to tellWindow when the writer has an outcome
// to tell; the window then takes it with takeOutcomes.
inline constexpr UINT kRecordsOutcomeMessage = WM_APP + 1;

// Which kinds of trouble an outcome tells of; each is told once a run.
enum RecordTrouble : unsigned {
    kFileDamaged = 1,    // damaged, cut, newer or foreign: set aside or left as it was
    kFileUnreadable = 2, // the file could not be read at all
    kRecordLost = 4,     // a lesson's record could not be written
};
unsigned troublesOf(const StoreOutcome& outcome);

// The notices still to show, once per kind of trouble for the run: an
// outcome adds only what was neither shown nor waiting yet; what it tells of
// the kinds already told is left out of its text.
class RecordNotices {
public:
    // Whether the outcome adds anything to what waits.
    bool add(const StoreOutcome& outcome);
    bool waiting() const { return !waiting_.empty(); }
    // The text of the one box that shows every waiting outcome; they count
    // as told from here.
    std::string take();

private:
    std::vector<StoreOutcome> waiting_;
    unsigned told_ = 0;
    unsigned waitingKinds_ = 0;
};

class PlayerRecords final : private LessonLog {
public:
    // The file at path; none (no application-data folder) loses every record
    // and says so as a lost record.
    explicit PlayerRecords(std::optional<std::filesystem::path> path);
    ~PlayerRecords() override;
    PlayerRecords(const PlayerRecords&) = delete;
    PlayerRecords& operator=(const PlayerRecords&) = delete;

    // What the lesson tells of every lesson that reaches its end.
    LessonLog& log() { return *this; }
    // Where kRecordsOutcomeMessage goes.
    void tellWindow(HWND window) { window_.store(window); }
    // The outcomes the writer has told of since the last call.
    std::vector<StoreOutcome> takeOutcomes();

    // Every record, read now (for the records window), once the writer has
    // written what it was given, through a file and a store of its own, as
    // another game would read it.
    LoadResult load() const;
    // Where the records are kept; nothing without an application-data folder.
    const std::optional<std::filesystem::path>& path() const { return path_; }
    // Returns once every record handed over so far is on the disk or lost.
    void waitIdle();

private:
    void lessonEnded(const Lesson& lesson) override;
    void told(const StoreOutcome& outcome);

    // Before the writer: its thread tells into these until it is joined.
    std::atomic<HWND> window_{nullptr};
    std::mutex mutex_;
    std::vector<StoreOutcome> outcomes_;

    std::optional<std::filesystem::path> path_;
    std::unique_ptr<RecordsFile> file_;
    std::unique_ptr<RecordStore> store_;
    std::unique_ptr<RecordWriter> writer_;
    std::unique_ptr<LessonRecorder> recorder_;
};

} // namespace vorantel::win32
