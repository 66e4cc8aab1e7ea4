#include "PlayerRecords.h"

#include "records/RecordsPath.h"

#include <QMetaObject>

#include <string>
#include <utility>

namespace vorantel {
namespace {

// The records file where there is no place for one: nothing to read, and no
// lesson can be added.
class NoRecordsFile final : public RecordsFile {
public:
    FileRead read() override { return {}; }
    Lock lock(std::span<const std::uint8_t>, Wait) override
    {
        Lock refused;
        refused.status = Lock::Status::Failed;
        refused.error = "no folder for the records (neither XDG_DATA_HOME nor a home folder)";
        return refused;
    }
    std::string name() const override { return kRecordsFileName; }
};

} // namespace

PlayerRecords::PlayerRecords(std::optional<std::filesystem::path> path, QObject* parent)
    : QObject(parent), path_(std::move(path))
{
    // Nothing is read here: the file is opened when it is first read or
    // added to.
    file_ = path_ ? openRecordsFile(*path_) : std::make_unique<NoRecordsFile>();
    start();
}

PlayerRecords::PlayerRecords(std::unique_ptr<RecordsFile> file, QObject* parent)
    : QObject(parent), file_(std::move(file))
{
    start();
}

void PlayerRecords::start()
{
    store_ = std::make_unique<RecordStore>(*file_);
    // The listener runs on the writer's thread: the outcome is posted to this
    // object's thread, where the windows live. A post still queued when this
    // object goes is dropped with it.
    writer_ = std::make_unique<RecordWriter>(*store_, [this](const StoreOutcome& outcome) {
        QMetaObject::invokeMethod(
            this, [this, outcome] { emit told(outcome); }, Qt::QueuedConnection);
    });
    recorder_ = std::make_unique<LessonRecorder>(*writer_);
}

PlayerRecords::~PlayerRecords()
{
    recorder_.reset();
    // The last lesson's record on the disk before the program ends; the
    // writer's thread ends with it.
    writer_->waitIdle();
    writer_.reset();
}

LoadResult PlayerRecords::load()
{
    writer_->waitIdle();
    return store_->load();
}

void PlayerRecords::waitIdle()
{
    writer_->waitIdle();
}

} // namespace vorantel
