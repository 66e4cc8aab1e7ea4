// The records window's cost with a long history, and start-up's without it:
//
// - BM_RecordsWindowData/N: what opening the records window computes from N
//   stored lessons: the store read from a real file, then the chosen mode's
//   figures, chart scales and points, key map and list rows (RecordsView).
// - BM_RecordsWindowOpens/N: the whole window on the toolkit (offscreen):
//   made, read, shown and drawn (chart and keyboard map), as Alt+G, R does.
// - BM_StartUp/N: the main window made with the player's records in place,
//   as the program starts, with N lessons stored: the same with 0 and with
//   10 000, since the store is read only when the records window opens.
#include "qt/Appearance.h"
#include "qt/PlayerRecords.h"
#include "qt/frmRecords.h"
#include "qt/frmTyping.h"
#include "records/RecordStore.h"
#include "records/RecordsFile.h"
#include "records/RecordsView.h"
#include "support/Fakes.h"
#include "support/records/RecordSamples.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>

namespace vorantel {
namespace {

namespace fs = std::filesystem;

// One records file per size, made once for the whole run.
const fs::path& storeOf(int lessons)
{
    static QTemporaryDir folder;
    static std::map<int, fs::path> made;
    auto found = made.find(lessons);
    if (found != made.end()) return found->second;
    const fs::path path = fs::path(folder.path().toStdString()) / std::to_string(lessons) / "vorantel" / "records.dat";
    if (lessons > 0) {
        const auto file = openRecordsFile(path);
        RecordStore store(*file);
        for (const LessonRecord& record : testing::progressRecords(lessons)) store.append(record);
    }
    return made.emplace(lessons, path).first->second;
}

void BM_RecordsWindowData(benchmark::State& state)
{
    const int lessons = static_cast<int>(state.range(0));
    const fs::path& path = storeOf(lessons);
    const auto file = openRecordsFile(path);
    RecordStore store(*file);
    std::size_t rows = 0;
    for (auto _ : state) {
        const LoadResult loaded = store.load();
        const RecordsView view = recordsView(loaded.records, 3);
        rows = view.rows.size();
        benchmark::DoNotOptimize(view.chart.keysPerMinuteValues.data());
    }
    state.counters["lessons"] = lessons;
    state.counters["rows"] = static_cast<double>(rows);
    state.SetComplexityN(lessons);
}
BENCHMARK(BM_RecordsWindowData)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RecordsWindowOpens(benchmark::State& state)
{
    const int lessons = static_cast<int>(state.range(0));
    PlayerRecords records(storeOf(lessons));
    for (auto _ : state) {
        frmRecords window(&records, 3);
        window.show();
        // Every control drawn, the chart and the keyboard map among them.
        benchmark::DoNotOptimize(window.grab().toImage().constBits());
        window.hide();
    }
    state.counters["lessons"] = lessons;
}
BENCHMARK(BM_RecordsWindowOpens)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_StartUp(benchmark::State& state)
{
    const int lessons = static_cast<int>(state.range(0));
    testing::FakeSound sound;
    testing::ScriptedRandom random({0.0});
    for (auto _ : state) {
        PlayerRecords records(storeOf(lessons));
        frmTyping window(sound, random);
        window.setRecords(&records);
        benchmark::DoNotOptimize(&window);
    }
    state.counters["lessons"] = lessons;
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorantel

int main(int argc, char** argv)
{
    // The toolkit without a screen, as the window tests run it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vorantel::installFontSubstitutions();
    QApplication app(argc, argv);
    vorantel::setUpJapaneseApplication(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
