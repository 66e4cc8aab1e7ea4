// Random runs of lessons ending in two games that share the player's file,
// writers killed after any byte, bytes of the file damaged, the file cut as
// a power loss leaves it, and the disk full or read-only, against a model
// that is only a list of records: every load gives the model's records; an
// append keeps its record unless the disk refuses it, and then says so; a
// damage is told exactly once, with the damaged bytes kept unchanged beside
// the file; no store ever leaves the file locked.
#include "records/RecordFormat.h"
#include "records/RecordStore.h"
#include "support/records/MemoryRecordsFile.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <optional>
#include <variant>
#include <vector>

namespace vorantel::testing {
namespace {

// The index game picks one of the harness's two stores, 0 or 1, so both games write to the same
// disk.
struct AppendAction {
    int game;
    LessonRecord record;
};
struct KillAction {
    int game;
    LessonRecord record;
    int permille; // how far into the entry the writer dies
};
struct LoadAction {
    int game;
};
// Positions are fractions in thousandths, because the number of records and the size of an entry
// are known only when the action runs. The mask is XORed into the chosen byte, so it must not be
// zero or nothing would be damaged.
struct DamageEntryAction {
    int entryPermille;
    int bytePermille;
    std::uint8_t mask;
};
struct DamageHeaderAction {
    int byte;
    std::uint8_t mask;
};
struct CutAction {
    int permille; // where the power loss cuts the file
};
enum class Fault { None, ReadOnly, Full };
struct FaultAction {
    Fault fault;
};
using Action = std::variant<AppendAction, KillAction, LoadAction, DamageEntryAction, DamageHeaderAction, CutAction,
                            FaultAction>;

rc::Gen<LessonRecord> genRecord()
{
    // The upper bound of inRange is exclusive, so offsets run from -1080 to 1080 and modes from 1
    // to 6.
    return rc::gen::exec([] {
        LessonRecord r;
        r.finishedAt.utcSeconds = *rc::gen::inRange<std::int64_t>(-2'000'000'000, 5'000'000'000);
        r.finishedAt.offsetMinutes = *rc::gen::inRange<std::int16_t>(-1080, 1081);
        r.mode = *rc::gen::inRange(1, 7);
        r.typed = *rc::gen::weightedOneOf<int>({{6, rc::gen::inRange(0, 600)}, {1, rc::gen::just(32767)}});
        // Each count is drawn within what the earlier ones leave: with 10 typed and 7 correct,
        // missed is 0 to 3. The + 1 also keeps the range from being empty when nothing was typed.
        r.correct = *rc::gen::inRange(0, r.typed + 1);
        r.missed = *rc::gen::inRange(0, r.typed - r.correct + 1);
        r.tenths = *rc::gen::weightedOneOf<int>({{6, rc::gen::just(600)}, {1, rc::gen::inRange(1, 32768)}});
        const auto misses = *rc::gen::container<std::vector<std::pair<int, int>>>(
            rc::gen::pair(rc::gen::inRange(0, 94),
                          rc::gen::weightedOneOf<int>({{5, rc::gen::inRange(1, 50)}, {1, rc::gen::just(32767)}})));
        // A slot drawn twice keeps the later count. The counts are drawn apart from r.missed and
        // need not add up to it.
        for (const auto& [slot, count] : misses) r.misses[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(count);
        return r;
    });
}

rc::Gen<Action> genAction()
{
    const auto game = rc::gen::inRange(0, 2);
    const auto permille = rc::gen::inRange(0, 1000);
    // The weights add up to 26, so nearly half the actions are appends and files grow long enough
    // for damage and cuts to land among several records.
    return rc::gen::weightedOneOf<Action>({
        {12, rc::gen::map(rc::gen::pair(game, genRecord()),
                          [](const auto& p) { return Action{AppendAction{p.first, p.second}}; })},
        {3, rc::gen::map(rc::gen::tuple(game, genRecord(), permille),
                         [](const auto& t) { return Action{KillAction{std::get<0>(t), std::get<1>(t), std::get<2>(t)}}; })},
        {5, rc::gen::map(game, [](int g) { return Action{LoadAction{g}}; })},
        {2, rc::gen::map(rc::gen::tuple(permille, permille, rc::gen::inRange<int>(1, 256)),
                         [](const auto& t) {
                             return Action{DamageEntryAction{std::get<0>(t), std::get<1>(t),
                                                             static_cast<std::uint8_t>(std::get<2>(t))}};
                         })},
        {1, rc::gen::map(rc::gen::pair(rc::gen::inRange(0, 16), rc::gen::inRange<int>(1, 256)),
                         [](const auto& p) {
                             return Action{DamageHeaderAction{p.first, static_cast<std::uint8_t>(p.second)}};
                         })},
        {1, rc::gen::map(permille, [](int p) { return Action{CutAction{p}}; })},
        {2, rc::gen::map(rc::gen::element(Fault::None, Fault::None, Fault::ReadOnly, Fault::Full),
                         [](Fault f) { return Action{FaultAction{f}}; })},
    });
}

// The store as a list of records, and what is pending on the disk.
struct Model {
    std::vector<LessonRecord> records;
    // These bytes are not damage: a load skips them without a word, and the next append that can
    // write removes them.
    std::size_t tornBytes = 0; // a cut entry at the file's end
    bool fileExists = false;
    struct Pending {
        Damage damage;
        std::vector<LessonRecord> kept;
        Bytes bytes; // the damaged file, which must be kept as it is
    };
    // While this is set, records may still list an entry the damage has destroyed; kept is what a
    // load must return. It stays set until a store manages to set the file aside.
    std::optional<Pending> damaged;
    Fault fault = Fault::None;
    std::size_t spaceLeft = 0; // while Full
    std::size_t setAside = 0;

    std::size_t cleanSize() const { return encodeRecordsFile(records).size(); }
};

// Both stores read the same unchanging time, so several set-asides in one run must still get
// distinct names, or the count compared in check() falls behind.
Timestamp fixedNow() { return {1714539802, 540}; }

// Runs each action on the real stores and on the model, asserting that they agree. Members are
// initialised in the order declared, so the disk must come before the files and the files before
// the stores.
struct Harness {
    MemoryDisk disk;
    MemoryRecordsFile files[2]{MemoryRecordsFile(disk), MemoryRecordsFile(disk)};
    RecordStore stores[2]{RecordStore(files[0], fixedNow), RecordStore(files[1], fixedNow)};
    Model model;

    // The set-aside of a pending damage, as a store with room to write does it.
    bool setAsideFits() const
    {
        if (model.fault == Fault::ReadOnly) return false;
        // The damaged file gives no room back, since its bytes are kept; the rewritten file must
        // fit whole into what is left. Call this only while a damage is pending.
        return model.fault != Fault::Full || encodeRecordsFile(model.damaged->kept).size() <= model.spaceLeft;
    }

    // Call only with a damage pending and setAsideFits() true. The reset comes after everything
    // that reads the pending damage, and the space is charged for the kept records, which have
    // just become the model's records.
    void takeSetAside(const StoreOutcome& outcome)
    {
        RC_ASSERT(outcome.damage == model.damaged->damage);
        RC_ASSERT(!outcome.setAsideAs.empty());
        RC_ASSERT(disk.setAside.at(outcome.setAsideAs) == model.damaged->bytes);
        model.records = model.damaged->kept;
        if (model.fault == Fault::Full) model.spaceLeft -= encodeRecordsFile(model.records).size();
        model.tornBytes = 0;
        model.damaged.reset();
        ++model.setAside;
    }

    // The model is left unchanged, so the damage stays pending and the next load must report it
    // again.
    void expectDamageLeft(const StoreOutcome& outcome)
    {
        RC_ASSERT(outcome.damage == model.damaged->damage);
        RC_ASSERT(outcome.setAsideAs.empty());
        RC_ASSERT(*disk.file == model.damaged->bytes);
    }

    void operator()(const AppendAction& a)
    {
        const StoreOutcome outcome = stores[a.game].append(a.record);
        // This case comes before setAsideFits(), which is also false here, because a refused
        // append reports no damage, while a load under the same fault still names it.
        if (model.damaged && model.fault == Fault::ReadOnly) {
            // The file cannot even be opened to write: nothing is learnt of it.
            RC_ASSERT(outcome.recordLost);
            RC_ASSERT(outcome.damage == Damage::None);
            RC_ASSERT(*disk.file == model.damaged->bytes);
            return;
        }
        if (model.damaged) {
            if (!setAsideFits()) {
                expectDamageLeft(outcome);
                RC_ASSERT(outcome.recordLost);
                return;
            }
            // The append then goes on to its own record. On a full disk the rewrite is paid for
            // first: with 100 bytes left, 60 for the kept records and an entry of 50, the file is
            // set aside but the record is lost.
            takeSetAside(outcome);
        } else {
            RC_ASSERT(outcome.damage == Damage::None);
        }
        const std::size_t entry = encodeEntry(a.record).size();
        bool fits = true;
        if (model.fault == Fault::ReadOnly) {
            fits = false;
        } else if (model.fault == Fault::Full) {
            // The header is charged apart from the entry, so room for the header alone leaves a
            // file without the record. With no room at all the file stays missing.
            if (!model.fileExists) {
                fits = model.spaceLeft >= kHeaderSize + entry;
                if (model.spaceLeft >= kHeaderSize) {
                    model.fileExists = true;
                    model.spaceLeft -= kHeaderSize;
                }
            } else {
                // A torn tail of 30 bytes on a disk with 0 left makes room for an entry of 25 and
                // leaves 5. An entry of 40 is lost, yet the tail is gone and its 30 bytes stay
                // free.
                model.spaceLeft += model.tornBytes; // cut away first
                model.tornBytes = 0;
                fits = model.spaceLeft >= entry;
            }
            if (fits) model.spaceLeft -= entry;
        } else {
            model.fileExists = true;
            model.tornBytes = 0;
        }
        RC_ASSERT(outcome.recordLost == !fits);
        RC_ASSERT(noticeText(outcome).empty() == !outcome.anythingToTell());
        if (fits) model.records.push_back(a.record);
    }

    void operator()(const KillAction& k)
    {
        // Killed in the middle of an append to a sound file on a sound disk.
        if (model.damaged || model.fault != Fault::None) return;
        const std::size_t entry = encodeEntry(k.record).size();
        // permille is at most 999, so stop is less than the entry's size and the writer dies
        // before the entry is complete. An entry of 80 bytes at 500 stops after 40.
        const std::size_t stop = entry * static_cast<std::size_t>(k.permille) / 1000;
        disk.killAfter = stop;
        bool killed = false;
        try {
            stores[k.game].append(k.record);
        } catch (const WriterKilled&) {
            killed = true;
        }
        RC_ASSERT(killed);
        model.fileExists = true;
        // Assigned, not added: the append removes an older torn tail before it writes. The record
        // is not added to the model, as its entry is incomplete.
        model.tornBytes = stop;
    }

    void operator()(const LoadAction& l)
    {
        const LoadResult loaded = stores[l.game].load();
        if (model.damaged) {
            // The readable records must come back even when the damage cannot be set aside. This
            // is compared first because takeSetAside() clears the pending damage.
            RC_ASSERT(loaded.records == model.damaged->kept);
            if (setAsideFits()) {
                takeSetAside(loaded.outcome);
            } else {
                expectDamageLeft(loaded.outcome);
            }
            return;
        }
        RC_ASSERT(loaded.records == model.records);
        RC_ASSERT(!loaded.outcome.anythingToTell());
    }

    void operator()(const DamageEntryAction& d)
    {
        if (model.damaged || model.records.empty()) return;
        // Rounding down keeps the index in range: 5 records at 999 give 4.
        const std::size_t index = model.records.size() * static_cast<std::size_t>(d.entryPermille) / 1000;
        std::size_t start = kHeaderSize;
        for (std::size_t i = 0; i < index; ++i) start += encodeEntry(model.records[i]).size();
        const std::size_t size = encodeEntry(model.records[index]).size();
        // Past the marker and the length: the payload or the check.
        const std::size_t at = start + 4 + (size - 4) * static_cast<std::size_t>(d.bytePermille) / 1000;
        (*disk.file)[at] ^= d.mask;
        std::vector<LessonRecord> kept = model.records;
        // Only the damaged entry is lost; those after it must still be found. The bytes are copied
        // after the flip, with any torn tail, since the set-aside must match the file exactly.
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(index));
        model.damaged = Model::Pending{Damage::BadEntry, kept, *disk.file};
    }

    void operator()(const DamageHeaderAction& d)
    {
        if (model.damaged || !model.fileExists) return;
        (*disk.file)[static_cast<std::size_t>(d.byte)] ^= d.mask;
        // A change in the first 8 bytes makes the file count as foreign and no record is kept,
        // though the entries are intact. A change in bytes 8 to 15 loses no record.
        model.damaged = d.byte < 8 ? Model::Pending{Damage::NotOurs, {}, *disk.file}
                                   : Model::Pending{Damage::BadHeader, model.records, *disk.file};
    }

    void operator()(const CutAction& c)
    {
        if (model.damaged || !model.fileExists) return;
        const std::size_t size = disk.file->size();
        const std::size_t cut = size * static_cast<std::size_t>(c.permille) / 1000;
        disk.file->resize(cut);
        if (cut < kHeaderSize) {
            model.damaged = Model::Pending{Damage::Truncated, {}, *disk.file};
            return;
        }
        std::size_t end = kHeaderSize;
        std::vector<LessonRecord> kept;
        for (const LessonRecord& r : model.records) {
            const std::size_t next = end + encodeEntry(r).size();
            // An entry ending exactly at the cut is kept. With a 16-byte header and two entries of
            // 50, a cut at 700 leaves 81 bytes: the first entry ends at 66, the second would end
            // at 116, so 15 torn bytes remain.
            if (next > cut) break;
            kept.push_back(r);
            end = next;
        }
        model.records = kept;
        model.tornBytes = cut - end;
    }

    void operator()(const FaultAction& f)
    {
        model.fault = f.fault;
        disk.readOnly = f.fault == Fault::ReadOnly;
        // The limit is lifted first, so only Full leaves one. A second Full also takes back any
        // space freed since the first.
        disk.spaceLeft.reset();
        if (f.fault == Fault::Full) {
            disk.spaceLeft = 0;
            model.spaceLeft = 0;
        }
    }

    void check()
    {
        // This must hold after a killed writer too, so dying in an append may not leave the lock
        // behind.
        RC_ASSERT(!disk.locked);
        RC_ASSERT(disk.setAside.size() == model.setAside);
        if (!model.damaged && model.fileExists) {
            const RecordsFileContents contents = readRecordsFile(*disk.file);
            RC_ASSERT(contents.verdict != FileVerdict::Damaged);
            RC_ASSERT(contents.records == model.records);
            // The size check catches stray bytes that reading the records alone could miss.
            RC_ASSERT(disk.file->size() == model.cleanSize() + model.tornBytes);
        }
    }
};

RC_GTEST_PROP(RecordStoreModel, EveryLoadGivesTheModelsRecords, ())
{
    const auto actions = *rc::gen::container<std::vector<Action>>(genAction());
    Harness harness;
    for (const Action& action : actions) {
        // The harness is passed as an lvalue, so the disk and model carry over from one action to
        // the next.
        std::visit(harness, action);
        harness.check();
    }
    // Whatever happened, a sound disk ends with every record the model kept.
    harness(FaultAction{Fault::None});
    // With the fault lifted, this load settles any pending damage. The other game's append then
    // clears a torn tail, and the first game's store is not needed for the last load to see the
    // record.
    harness(LoadAction{0});
    harness(AppendAction{1, LessonRecord{}});
    harness(LoadAction{1});
    harness.check();
    // The closing load has set aside any damage still pending, so a count of zero means that none
    // occurred in the run.
    RC_TAG(harness.model.setAside > 0 ? "set aside" : "never damaged");
}

} // namespace
} // namespace vorantel::testing
