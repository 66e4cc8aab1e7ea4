// The player's records: read whole when the records window opens, one entry
// added when a lesson ends. The rules it keeps, over any RecordsFile:
//
// - a file is only ever added to, and only while locked; an entry cut short
//   at its end (a writer stopped in the middle) is cut away before the next,
//   so the loss is the one lesson being written;
// - a file that is damaged, cut inside its header, of a newer version or not
//   ours is never written to: it is renamed beside itself and a new file with
//   every record that could be read takes its name; the caller is told once;
// - a write that fails loses that lesson's record only, and says so.
#pragma once

#include "LessonRecord.h"
#include "RecordFormat.h"
#include "RecordsFile.h"
#include "Timestamp.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorantel {

// What a load or an append has to tell the player; nothing when all went well.
struct StoreOutcome {
    // A damaged file was found: its kind, and the name it was set aside as
    // (empty when it could not be renamed: it is then left as it is).
    Damage damage = Damage::None;
    std::string setAsideAs;
    // An append: the record of this lesson could not be written.
    bool recordLost = false;
    // A load: the file could not be read at all.
    bool readFailed = false;
    // For the log: what the system said.
    std::string error;

    bool anythingToTell() const { return damage != Damage::None || recordLost || readFailed; }
    friend bool operator==(const StoreOutcome&, const StoreOutcome&) = default;
};

struct LoadResult {
    std::vector<LessonRecord> records; // in the order they were written
    StoreOutcome outcome;
};

class RecordStore {
public:
    using Clock = std::function<Timestamp()>;

    // clock names the set-aside files.
    explicit RecordStore(RecordsFile& file, Clock clock = currentTimestamp);

    // Every record. A damaged file is set aside here when no writer holds
    // it at the moment (never waiting for one), else by the next append.
    LoadResult load();
    // Adds record, durably, and returns when it is on the disk or lost.
    StoreOutcome append(const LessonRecord& record);

private:
    std::string addTo(const std::vector<LessonRecord>& records);

    RecordsFile& file_;
    Clock clock_;
};

// "20240501T120304Z": the set-aside files' stamp, in UTC.
std::string setAsideStamp(const Timestamp& now);

// The Japanese notice for outcome, one text for the one box the front end
// shows; empty when there is nothing to tell.
std::string noticeText(const StoreOutcome& outcome);

} // namespace vorantel
