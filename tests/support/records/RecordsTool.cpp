// The records tool the process tests run, on Linux and (as a Windows program)
// under Wine, over the real records file:
//
//   vorantel-records-tool write FILE FIRST COUNT       appends seeded records FIRST.. (one at a time)
//   vorantel-records-tool write-slowly FILE FIRST COUNT  the same, one byte per write
//   vorantel-records-tool loop FILE FIRST COUNT        the same through the writer's thread, printing
//                                                      each seed once it is on the disk
//   vorantel-records-tool stop-after FILE SEED BYTES   appends record SEED one byte per write and,
//                                                      BYTES written, says "stopped" and waits to be killed
//   vorantel-records-tool csv FILE                     every record of FILE as the CSV export
//   vorantel-records-tool expect FIRST COUNT           the CSV of the seeded records, without a file
//   vorantel-records-tool progress FILE COUNT          appends COUNT lessons of a learning player
//                                                      (progressRecords), for pictures and timings
//
// Seed 0 is the largest record a lesson can make. Exit status 0; 3 when the
// store had something to tell (on standard error).
#include "records/CsvExport.h"
#include "records/RecordStore.h"
#include "records/RecordWriter.h"
#include "records/RecordsFile.h"
#include "support/records/RecordSamples.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace vorantel;

std::uint64_t number(const char* text) { return std::strtoull(text, nullptr, 10); }

LessonRecord record(std::uint64_t seed) { return seed == 0 ? testing::largestRecord() : testing::seededRecord(seed); }

int usage()
{
    std::fputs("usage: vorantel-records-tool write|write-slowly|loop FILE FIRST COUNT | stop-after FILE SEED BYTES | csv FILE | "
               "expect FIRST COUNT | progress FILE COUNT\n",
               stderr);
    return 2;
}

int told(const StoreOutcome& outcome)
{
    std::fprintf(stderr, "%s\n%s\n", noticeText(outcome).c_str(), outcome.error.c_str());
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The CSV's CR LF as they are, not doubled by text mode.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "expect" && argc == 4) {
        std::vector<LessonRecord> records;
        for (std::uint64_t i = 0; i < number(argv[3]); ++i) records.push_back(record(number(argv[2]) + i));
        std::fputs(recordsCsv(records).c_str(), stdout);
        return 0;
    }
    if (command == "csv" && argc == 3) {
        auto file = openRecordsFile(argv[2]);
        const LoadResult loaded = RecordStore(*file).load();
        std::fputs(recordsCsv(loaded.records).c_str(), stdout);
        return loaded.outcome.anythingToTell() ? told(loaded.outcome) : 0;
    }
    if ((command == "write" || command == "write-slowly") && argc == 5) {
        RecordsFileOptions options;
        options.pieceSize = command == "write" ? 0 : 1;
        auto file = openRecordsFile(argv[2], options);
        RecordStore store(*file);
        for (std::uint64_t i = 0; i < number(argv[4]); ++i) {
            const StoreOutcome outcome = store.append(record(number(argv[3]) + i));
            if (outcome.anythingToTell()) return told(outcome);
        }
        return 0;
    }
    if (command == "progress" && argc == 4) {
        auto file = openRecordsFile(argv[2]);
        RecordStore store(*file);
        for (const LessonRecord& lesson : testing::progressRecords(static_cast<int>(number(argv[3])))) {
            const StoreOutcome outcome = store.append(lesson);
            if (outcome.anythingToTell()) return told(outcome);
        }
        return 0;
    }
    if (command == "loop" && argc == 5) {
        auto file = openRecordsFile(argv[2]);
        RecordStore store(*file);
        StoreOutcome last;
        RecordWriter writer(store, [&](const StoreOutcome& outcome) { last = outcome; });
        for (std::uint64_t i = 0; i < number(argv[4]); ++i) {
            const std::uint64_t seed = number(argv[3]) + i;
            writer.submit(record(seed));
            writer.waitIdle();
            if (last.anythingToTell()) return told(last);
            std::printf("%llu\n", static_cast<unsigned long long>(seed));
            std::fflush(stdout);
        }
        return 0;
    }
    if (command == "stop-after" && argc == 5) {
        const std::uint64_t stop = number(argv[4]);
        RecordsFileOptions options;
        options.pieceSize = 1;
        options.afterPiece = [stop](std::size_t written) {
            if (written == stop) {
                std::puts("stopped");
                std::fflush(stdout);
                for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
            }
        };
        auto file = openRecordsFile(argv[2], options);
        const StoreOutcome outcome = RecordStore(*file).append(record(number(argv[3])));
        return outcome.anythingToTell() ? told(outcome) : 0;
    }
    return usage();
}
