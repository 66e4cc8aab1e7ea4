// Told of every lesson that reaches its end ("終了!"), before the result
// window opens; a lesson left by Start over or by quitting is never told.
// The player's records listen here; whatever it does, it must return at
// once: the result window waits for it.
#pragma once

namespace vorantel {

class Lesson;

class LessonLog {
public:
    virtual ~LessonLog() = default;
    virtual void lessonEnded(const Lesson& lesson) = 0;
};

} // namespace vorantel
