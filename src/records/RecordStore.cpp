/*
 * Decides from the file's bytes what may be done to it. A load reads without a lock and takes one
 * only when the verdict is Damaged; an append does all its work under the lock. Either way the
 * verdict acted on comes from bytes read while locked, since another writer may have changed the
 * file before that. Both set a damaged file aside, and both turn to addTo when another game's file
 * took the name, which leads back into append. What happened travels up in a StoreOutcome, which
 * noticeText turns into the player's text.
 */
#include "RecordStore.h"

#include <cstdio>

namespace vorantel {

namespace {

// Appends give up when the file is replaced under them this often in a row.
constexpr int kAttempts = 5;

// Takes the outcome by value and changes only two fields, so damage and setAsideAs noted in an
// earlier attempt are still reported beside the loss.
StoreOutcome lost(StoreOutcome outcome, std::string error)
{
    outcome.recordLost = true;
    outcome.error = std::move(error);
    return outcome;
}

} // namespace

RecordStore::RecordStore(RecordsFile& file, Clock clock) : file_(file), clock_(std::move(clock)) {}

LoadResult RecordStore::load()
{
    LoadResult result;
    const FileRead read = file_.read();
    // A missing file is the normal state before the first lesson: no records, nothing to tell, and
    // loading does not create the file.
    if (read.status == FileRead::Status::Missing) {
        return result;
    }
    if (read.status == FileRead::Status::Failed) {
        result.outcome.readFailed = true;
        result.outcome.error = read.error;
        return result;
    }
    RecordsFileContents contents = readRecordsFile(read.bytes);
    result.records = contents.records;
    // Torn passes here as well as Clean. Its cut-short end stays in the file until an append cuts
    // it off.
    if (contents.verdict != FileVerdict::Damaged) {
        return result;
    }
    // Set aside under the lock, from what the file holds then: another game
    // may have set it aside already, or be adding to it.
    RecordsFile::Lock lock = file_.lock(encodeHeader(), RecordsFile::Wait::Try);
    // The outcome stays empty here, so the damage is told by whichever later call gets the lock
    // and still finds it.
    if (lock.status == RecordsFile::Lock::Status::Busy) {
        return result;
    }
    // setAsideAs stays empty on this and the other failing paths, which makes noticeText say that
    // the file was left as it is.
    if (lock.status == RecordsFile::Lock::Status::Failed) {
        result.outcome.damage = contents.damage;
        result.outcome.error = lock.error;
        return result;
    }
    const FileRead locked = lock.file->contents();
    if (locked.status != FileRead::Status::Read) {
        result.outcome.damage = contents.damage;
        result.outcome.error = locked.error;
        return result;
    }
    // Verdict and records are both taken afresh. If another game has already put a new file in
    // place, this one is not Damaged and the load ends with nothing to tell.
    contents = readRecordsFile(locked.bytes);
    result.records = contents.records;
    if (contents.verdict != FileVerdict::Damaged) {
        return result;
    }
    const SetAsideResult aside = lock.file->setAside(setAsideStamp(clock_()), encodeRecordsFile(contents.records));
    result.outcome.damage = contents.damage;
    if (aside.ok) {
        result.outcome.setAsideAs = aside.asideName;
        // The lock now belongs to the renamed file, which needs no more work; addTo and load below
        // deal with the file that took its name.
        lock.file.reset();
        if (!aside.replacementPlaced) {
            result.outcome.error = addTo(contents.records);
            // Read again so that the list holds the other game's records as well as the ones just
            // added. Only the records are taken over; the damage and the aside name noted above
            // stay.
            result.records = load().records;
        }
    } else {
        result.outcome.error = aside.error;
    }
    return result;
}

std::string RecordStore::addTo(const std::vector<LessonRecord>& records)
{
    // Another game's new file took the name first: the records that could be
    // read join it, after its own.
    for (const LessonRecord& record : records) {
        // Each record takes the lock anew through append. The first loss ends the loop: if the
        // second of three fails, the first is in the file and the third is not tried.
        if (const StoreOutcome added = append(record); added.recordLost) {
            return "the records read from the damaged file could not all be added: " + added.error;
        }
    }
    return "";
}

StoreOutcome RecordStore::append(const LessonRecord& record)
{
    StoreOutcome outcome;
    // encodeEntry throws for such a record. Asking first turns that into an ordinary lost record,
    // before the file is locked or created.
    if (const auto reason = invalidReason(record)) {
        return lost(outcome, "no lesson makes this record: " + *reason);
    }
    const Bytes entry = encodeEntry(record);
    // Only setting a damaged file aside leads to another pass; success and every other failure
    // return at once. Five damaged files in a row therefore end in the loss reported below the
    // loop.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // With no file yet, the lock creates one holding just the header, so the first record goes
        // through the same steps as later ones.
        RecordsFile::Lock lock = file_.lock(encodeHeader(), RecordsFile::Wait::Block);
        if (lock.status != RecordsFile::Lock::Status::Locked) {
            return lost(outcome, lock.error);
        }
        const FileRead read = lock.file->contents();
        if (read.status != FileRead::Status::Read) {
            return lost(outcome, read.error.empty() ? "the file vanished while locked" : read.error);
        }
        const RecordsFileContents contents = readRecordsFile(read.bytes);
        if (contents.verdict == FileVerdict::Damaged) {
            // The replacement holds the old records that could be read, not the one being
            // appended; that one is written by the next pass.
            const SetAsideResult aside =
                lock.file->setAside(setAsideStamp(clock_()), encodeRecordsFile(contents.records));
            outcome.damage = contents.damage;
            if (!aside.ok) {
                // Never written to: the damaged file stays as it is.
                return lost(outcome, aside.error);
            }
            outcome.setAsideAs = aside.asideName;
            if (!aside.replacementPlaced) {
                lock.file.reset();
                // A failure here concerns the old records only, so recordLost is left alone and
                // the new record still gets its next pass.
                outcome.error = addTo(contents.records);
            }
            continue; // the new file now has the name: lock it and add there
        }
        if (contents.verdict == FileVerdict::Torn) {
            // The cut must come before the append: an entry written after a cut-short one would
            // leave stray bytes between entries, which reads as Damaged. With whole entries ending
            // at 116 in a file of 130 bytes, the new entry starts at 116.
            if (const FileResult cut = lock.file->truncate(contents.cleanEnd); !cut.ok) {
                return lost(outcome, cut.error);
            }
        }
        if (const FileResult added = lock.file->append(entry); !added.ok) {
            // A part written before the failure is cut away again; if that
            // fails too, the next writer cuts it (it is a cut-short entry).
            lock.file->truncate(contents.cleanEnd);
            return lost(outcome, added.error);
        }
        // A successful append can still have something to tell: damage and setAsideAs from an
        // earlier pass are in this outcome.
        return outcome;
    }
    return lost(outcome, "the records file was replaced again and again while being written");
}

std::string setAsideStamp(const Timestamp& now)
{
    // The zero offset makes localDateTime give UTC, which the Z at the end of the stamp promises.
    const CivilDateTime t = localDateTime(Timestamp{now.utcSeconds, 0});
    char text[40];
    std::snprintf(text, sizeof text, "%04lld%02d%02dT%02d%02d%02dZ", static_cast<long long>(t.year), t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// Joins whole sentences in a fixed order: the kind of damage, what became of the file, a failed
// read, a lost record. Several can apply to one outcome. The error text is not shown, as it is
// meant for the log.
std::string noticeText(const StoreOutcome& outcome)
{
    std::string text;
    switch (outcome.damage) {
    case Damage::None:
        break;
    case Damage::NotOurs:
        text = "成績ファイルの場所に、このゲームのものではないファイルがありました。";
        break;
    case Damage::NewerVersion:
        text = "成績ファイルは新しい版のVorantelで作られたもので、この版では読めません。";
        break;
    case Damage::Truncated:
        text = "成績ファイルが途中で切れていて、記録を読めませんでした。";
        break;
    case Damage::BadHeader:
    case Damage::BadEntry:
        text = "成績ファイルが壊れていて、読めない記録がありました。読めた記録は残してあります。";
        break;
    }
    if (outcome.damage != Damage::None) {
        if (!outcome.setAsideAs.empty()) {
            text += "元のファイルは「" + outcome.setAsideAs + "」という名前で残しました。";
        } else {
            text += "元のファイルはそのまま残してあります。";
        }
    }
    if (outcome.readFailed) {
        text += "成績ファイルを読めませんでした。ファイルはそのまま残してあります。";
    }
    if (outcome.recordLost) {
        text += "このレッスンの成績を保存できませんでした。保存先のフォルダーに書き込めません"
                "（空き容量や書き込みの許可を確かめてください）。ゲームはこのまま続けられます。";
    }
    return text;
}

} // namespace vorantel
