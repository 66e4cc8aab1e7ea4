#include "PlayerRecords.h"

#include <utility>

namespace vorantel::win32 {
namespace {

constexpr const char* kNoFolder = "no application-data folder (SHGetKnownFolderPath and %APPDATA% failed)";

} // namespace

unsigned troublesOf(const StoreOutcome& outcome)
{
    return (outcome.damage != Damage::None ? kFileDamaged : 0U) | (outcome.readFailed ? kFileUnreadable : 0U) |
           (outcome.recordLost ? kRecordLost : 0U);
}

bool RecordNotices::add(const StoreOutcome& outcome)
{
    const unsigned fresh = troublesOf(outcome) & ~(told_ | waitingKinds_);
    if (fresh == 0) return false;
    // Only what is new: a lost record of a damaged file already told of
    // tells of the lost record alone.
    StoreOutcome news = outcome;
    if (!(fresh & kFileDamaged)) {
        news.damage = Damage::None;
        news.setAsideAs.clear();
    }
    if (!(fresh & kFileUnreadable)) news.readFailed = false;
    if (!(fresh & kRecordLost)) news.recordLost = false;
    waiting_.push_back(std::move(news));
    waitingKinds_ |= fresh;
    return true;
}

std::string RecordNotices::take()
{
    std::string text;
    for (const StoreOutcome& outcome : waiting_) {
        if (!text.empty()) text += "\r\n\r\n";
        text += noticeText(outcome);
    }
    waiting_.clear();
    told_ |= waitingKinds_;
    waitingKinds_ = 0;
    return text;
}

PlayerRecords::PlayerRecords(std::optional<std::filesystem::path> path) : path_(std::move(path))
{
    if (!path_) return;
    file_ = openRecordsFile(*path_);
    store_ = std::make_unique<RecordStore>(*file_);
    writer_ = std::make_unique<RecordWriter>(*store_, [this](const StoreOutcome& outcome) { told(outcome); });
    recorder_ = std::make_unique<LessonRecorder>(*writer_);
}

PlayerRecords::~PlayerRecords()
{
    // The writer writes what is still queued before its thread ends.
    recorder_.reset();
    writer_.reset();
}

void PlayerRecords::lessonEnded(const Lesson& lesson)
{
    if (recorder_) {
        recorder_->lessonEnded(lesson);
        return;
    }
    StoreOutcome lost;
    lost.recordLost = true;
    lost.error = kNoFolder;
    told(lost);
}

void PlayerRecords::told(const StoreOutcome& outcome)
{
    {
        const std::lock_guard lock(mutex_);
        outcomes_.push_back(outcome);
    }
    if (HWND window = window_.load()) PostMessageW(window, kRecordsOutcomeMessage, 0, 0);
}

std::vector<StoreOutcome> PlayerRecords::takeOutcomes()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

LoadResult PlayerRecords::load() const
{
    if (!path_) {
        LoadResult none;
        none.outcome.readFailed = true;
        none.outcome.error = kNoFolder;
        return none;
    }
    // The lesson that has just ended is in what the player asks to see: its
    // record, handed to the writer a moment ago, is on the disk first (or
    // lost). During a lesson nothing is waiting, so this waits for nothing.
    if (writer_) writer_->waitIdle();
    const std::unique_ptr<RecordsFile> file = openRecordsFile(*path_);
    return RecordStore(*file).load();
}

void PlayerRecords::waitIdle()
{
    if (writer_) writer_->waitIdle();
}

} // namespace vorantel::win32
