// Keeps the record of every lesson that reaches its end: the lesson's log
// in the game, handing each record to the writer's queue (never the disk)
// with the local time of its end.
#pragma once

#include "RecordWriter.h"
#include "Timestamp.h"
#include "lesson/LessonLog.h"

#include <functional>

namespace vorantel {

class LessonRecorder final : public LessonLog {
public:
    using Clock = std::function<Timestamp()>;

    explicit LessonRecorder(RecordWriter& writer, Clock clock = currentTimestamp);

    void lessonEnded(const Lesson& lesson) override;

private:
    RecordWriter& writer_;
    Clock clock_;
};

} // namespace vorantel
