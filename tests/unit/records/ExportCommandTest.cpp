// The command line's export: the option found among the arguments, every
// record written as the CSV export gives it, and a clear status and message
// when the records cannot be read or the file cannot be written, leaving the
// file untouched then.
#include "records/CsvExport.h"
#include "records/ExportCommand.h"
#include "records/RecordStore.h"
#include "records/RecordsFile.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace vorantel {
namespace {

namespace fs = std::filesystem;

// Exercises the command-line export in two stages. Parsing turns the arguments into a request with
// a wanted flag, a target and an error; exporting then reads a records file and writes a CSV,
// returning a status and sending messages to a stream. The export tests run on real files in a
// temporary folder of their own, filled either through the record store or with raw bytes. Each
// checks the status, the message and what is left in the target file.
TEST(ExportRequest, FindsTheOptionAndItsFileAmongTheArguments)
{
    EXPECT_FALSE(exportRequest({}).wanted);
    EXPECT_FALSE(exportRequest({"-platform", "xcb"}).wanted);
    const ExportRequest plain = exportRequest({"--export-records", "out.csv"});
    EXPECT_TRUE(plain.wanted);
    EXPECT_EQ(plain.target, "out.csv");
    EXPECT_TRUE(plain.error.empty());
    // The value may also follow an equals sign, other options before it are passed over, and a
    // name outside ASCII comes through unchanged.
    const ExportRequest joined = exportRequest({"-platform", "offscreen", "--export-records=成績.csv"});
    EXPECT_TRUE(joined.wanted);
    EXPECT_EQ(joined.target, "成績.csv");
    // Option at the end, nothing after the equals sign, and an empty argument all count as a
    // missing file name. The request stays wanted, with an error naming the option, so it can be
    // told apart from no request at all.
    for (const auto& arguments : {std::vector<std::string>{"--export-records"},
                                  std::vector<std::string>{"--export-records="},
                                  std::vector<std::string>{"--export-records", ""}}) {
        const ExportRequest missing = exportRequest(arguments);
        EXPECT_TRUE(missing.wanted);
        EXPECT_TRUE(missing.target.empty());
        EXPECT_NE(missing.error.find("--export-records"), std::string::npos);
    }
}

// Gives each test a fresh folder; the records file and the target are just paths until store, put
// or the export creates them.
class ExportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        // Two random numbers in the name keep test processes running side by side out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("vorantel-export-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        fs::create_directories(folder_);
        records_ = folder_ / "vorantel" / "records.dat";
        target_ = folder_ / "out.csv";
    }
    void TearDown() override
    {
        // The error_code overload reports failure without throwing, so a leftover that can't be
        // removed doesn't fail the test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Writes through the real store and lets go of it on return, before the export opens the same
    // path. The store is declared after the file it works on and so is destroyed before it.
    void store(const std::vector<LessonRecord>& records)
    {
        const auto file = openRecordsFile(records_);
        RecordStore store(*file);
        // ASSERT needs a void function and leaves only this helper, not the calling test. A
        // message from an append counts as a failed setup.
        for (const LessonRecord& record : records) ASSERT_FALSE(store.append(record).anythingToTell());
    }
    static std::string contents(const fs::path& path)
    {
        // Binary mode keeps CR LF as it is on every platform; a file that can't be opened reads as
        // an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void put(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so the bytes are
        // in the file before put returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path folder_, records_, target_;
};

TEST_F(ExportCommand, WritesEveryRecordAsTheCsvExport)
{
    const std::vector<LessonRecord> records{testing::plainRecord(), testing::largestRecord(),
                                            testing::seededRecord(7)};
    store(records);
    std::ostringstream errors;
    EXPECT_EQ(exportRecords(records_, target_, errors), kExportWritten);
    EXPECT_EQ(errors.str(), "");
    // Comparing with the CSV of the original records covers the whole way through the store, its
    // file and the export.
    EXPECT_EQ(contents(target_), recordsCsv(records));
    const auto rows = testing::parseCsv(contents(target_));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1][0], "2024-05-01T14:03:22+09:00");
    EXPECT_EQ(rows[1][2], "120");
}

TEST_F(ExportCommand, WritesTheHeaderAloneBeforeTheFirstLesson)
{
    // Nothing has been stored, so the records file doesn't exist; that counts as no lessons yet,
    // not as an error.
    std::ostringstream errors;
    EXPECT_EQ(exportRecords(records_, target_, errors), kExportWritten);
    EXPECT_EQ(contents(target_), std::string(kCsvHeader) + "\r\n");
    EXPECT_EQ(errors.str(), "");
}

TEST_F(ExportCommand, ReplacesAnOlderExport)
{
    store({testing::plainRecord()});
    // The old content is far longer than a one-record CSV, so any tail left behind by an overwrite
    // without truncation would show.
    put(target_, std::string(5000, 'x'));
    std::ostringstream errors;
    EXPECT_EQ(exportRecords(records_, target_, errors), kExportWritten);
    EXPECT_EQ(contents(target_), recordsCsv(std::vector<LessonRecord>{testing::plainRecord()}));
}

TEST_F(ExportCommand, FailsWithoutAPlaceForTheRecords)
{
    std::ostringstream errors;
    // No path at all is reported as unreadable records, and the target isn't even created.
    EXPECT_EQ(exportRecords(std::nullopt, target_, errors), kExportRecordsUnreadable);
    EXPECT_TRUE(errors.str().starts_with("vorantel: 成績ファイルの場所がわかりません"));
    EXPECT_FALSE(fs::exists(target_));
}

TEST_F(ExportCommand, FailsOnAFileThatIsNotOursAndLeavesTheTargetAlone)
{
    put(records_, "this is somebody else's file\n");
    // Content already in the target shows that the records are read before the target is opened
    // for writing.
    put(target_, "kept");
    std::ostringstream errors;
    EXPECT_EQ(exportRecords(records_, target_, errors), kExportRecordsUnreadable);
    EXPECT_TRUE(errors.str().starts_with("vorantel: 成績を読めませんでした"));
    EXPECT_NE(errors.str().find("このゲームのものではない"), std::string::npos);
    EXPECT_EQ(errors.str().back(), '\n');
    EXPECT_EQ(contents(target_), "kept");
}

TEST_F(ExportCommand, ExportsWhatCouldBeReadOfADamagedFileWithAWarning)
{
    store({testing::plainRecord(), testing::seededRecord(3)});
    // Damage the first entry's payload: the second is still whole.
    std::string bytes = contents(records_);
    // Flipping one bit changes the byte whatever its value and keeps the file's length, so the
    // second entry stays where it was.
    bytes[16 + 10] = static_cast<char>(bytes[16 + 10] ^ 0x40);
    put(records_, bytes);
    std::ostringstream errors;
    // Partial data still counts as written; the loss is told in the warning alone, not in the
    // status.
    EXPECT_EQ(exportRecords(records_, target_, errors), kExportWritten);
    EXPECT_NE(errors.str().find("成績ファイルが壊れていて"), std::string::npos);
    EXPECT_EQ(contents(target_), recordsCsv(std::vector<LessonRecord>{testing::seededRecord(3)}));
}

TEST_F(ExportCommand, FailsWhenTheFileCannotBeWritten)
{
    store({testing::plainRecord()});
    std::ostringstream errors;
    // A folder that does not exist, and a name that is a folder.
    EXPECT_EQ(exportRecords(records_, folder_ / "no-such-folder" / "out.csv", errors), kExportTargetUnwritable);
    EXPECT_TRUE(errors.str().starts_with("vorantel: 「"));
    EXPECT_NE(errors.str().find("no-such-folder"), std::string::npos);
    EXPECT_NE(errors.str().find("書き出せませんでした"), std::string::npos);
    // A fresh stream, so the second check can't be satisfied by the first failure's message.
    std::ostringstream again;
    EXPECT_EQ(exportRecords(records_, folder_, again), kExportTargetUnwritable);
    EXPECT_NE(again.str().find("書き出せませんでした"), std::string::npos);
}

} // namespace
} // namespace vorantel
