// Writes records on a thread of its own, so that the end of a lesson never
// waits for the disk: submit() queues the record and returns at once; the
// writer appends the queued records one after another through the store.
#pragma once

#include "LessonRecord.h"
#include "RecordStore.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vorantel {

class RecordWriter {
public:
    // Called on the writer's thread for every append that has something to
    // tell (StoreOutcome::anythingToTell): a front end posts it to its own
    // thread and shows noticeText there.
    using Listener = std::function<void(const StoreOutcome&)>;

    RecordWriter(RecordStore& store, Listener listener);
    // Writes what is still queued, then ends the thread.
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Queues record; never waits for the disk.
    void submit(const LessonRecord& record);
    // Returns once every record submitted before it has been written or lost.
    void waitIdle();
    // Records written and lost so far.
    std::size_t written() const;
    std::size_t lost() const;

private:
    void run();

    RecordStore& store_;
    Listener listener_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<LessonRecord> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::size_t written_ = 0;
    std::size_t lost_ = 0;
    std::thread thread_; // last: started once everything above is ready
};

} // namespace vorantel
