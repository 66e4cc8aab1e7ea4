/*
 * Makes a record of an ended lesson, stamped by the clock, and submits it to the writer.
 */
#include "LessonRecorder.h"

#include "LessonRecord.h"

#include <utility>

namespace vorantel {

// writer is kept by reference and must outlive the recorder.
LessonRecorder::LessonRecorder(RecordWriter& writer, Clock clock) : writer_(writer), clock_(std::move(clock)) {}

void LessonRecorder::lessonEnded(const Lesson& lesson)
{
    writer_.submit(recordOfLesson(lesson, clock_()));
}

} // namespace vorantel
