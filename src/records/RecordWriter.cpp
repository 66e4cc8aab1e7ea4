/*
 * Hands records from the submitting threads to one worker through queue_, with the shared state
 * guarded by mutex_. submit wakes run, which appends with the mutex released and then counts the
 * record as written or lost. The destructor sets stopping_ and joins, so the store must outlive
 * this object.
 */
#include "RecordWriter.h"

#include <exception>

namespace vorantel {

RecordWriter::RecordWriter(RecordStore& store, Listener listener)
    : store_(store), listener_(std::move(listener)), thread_([this] { run(); })
{
}

RecordWriter::~RecordWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RecordWriter::submit(const LessonRecord& record)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(record);
    }
    wake_.notify_one();
}

void RecordWriter::waitIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::size_t RecordWriter::written() const
{
    std::lock_guard lock(mutex_);
    return written_;
}

std::size_t RecordWriter::lost() const
{
    std::lock_guard lock(mutex_);
    return lost_;
}

void RecordWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Testing the queue and not stopping_ is what lets the destructor's call finish the queued
        // records first.
        if (queue_.empty()) {
            return; // stopping, and nothing left to write
        }
        const LessonRecord record = queue_.front();
        queue_.pop_front();
        // Set before the mutex is released; otherwise waitIdle could see an empty queue while the
        // last record is still being written.
        busy_ = true;
        lock.unlock();
        StoreOutcome outcome;
        try {
            outcome = store_.append(record);
        } catch (const std::exception& e) {
            // Memory or the like: this record is lost, the game goes on.
            outcome.recordLost = true;
            outcome.error = e.what();
        }
        // The mutex is free here, so a listener may call submit. It must not call waitIdle, which
        // would wait for a busy_ that is cleared only after the listener returns.
        if (outcome.anythingToTell() && listener_) {
            try {
                listener_(outcome);
            } catch (...) {
                // The front end's trouble; the next records are written all the same.
            }
        }
        lock.lock();
        (outcome.recordLost ? lost_ : written_) += 1;
        busy_ = false;
        if (queue_.empty()) {
            idle_.notify_all();
        }
    }
}

} // namespace vorantel
