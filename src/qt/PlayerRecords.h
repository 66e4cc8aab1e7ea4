// The player's records as the game keeps them: the records file, its store,
// the writer's thread and the lesson's log that hands it each finished
// lesson. What the writer has to tell comes back on the window's thread.
#pragma once

#include "records/LessonRecorder.h"
#include "records/RecordStore.h"
#include "records/RecordWriter.h"
#include "records/RecordsFile.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>

namespace vorantel {

class PlayerRecords final : public QObject {
    Q_OBJECT

public:
    // path: the records file; nothing where the platform gives no place for
    // it: every record is then lost, and said so.
    explicit PlayerRecords(std::optional<std::filesystem::path> path, QObject* parent = nullptr);
    // Over a records file of the caller's (a test's, which counts its reads).
    explicit PlayerRecords(std::unique_ptr<RecordsFile> file, QObject* parent = nullptr);
    // Writes what is still queued before it goes, so the last lesson is kept.
    ~PlayerRecords() override;

    // The lesson's log: every lesson that reaches its end is queued here.
    LessonLog& log() { return *recorder_; }

    // Every record, once every lesson handed over before has been written:
    // the records window shows the lesson that has just ended too.
    LoadResult load();
    // Returns once every lesson handed over so far is written or lost.
    void waitIdle();

    const std::optional<std::filesystem::path>& path() const { return path_; }

signals:
    // On the window's thread: an append had something to tell the player.
    void told(const vorantel::StoreOutcome& outcome);

private:
    void start();

    std::optional<std::filesystem::path> path_;
    std::unique_ptr<RecordsFile> file_;
    std::unique_ptr<RecordStore> store_;
    std::unique_ptr<RecordWriter> writer_;
    std::unique_ptr<LessonRecorder> recorder_;
};

} // namespace vorantel
