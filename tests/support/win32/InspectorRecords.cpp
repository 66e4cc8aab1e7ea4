/*
 * Loads a records file and answers with one JSON object giving the texts, chart geometry, key
 * boxes and colours of the records view at a given dpi. The records pass through recordsView,
 * whose result supplies the content, while the design constants supply sizes and colours.
 * Positions come from chartX, chartY and the design conversions rather than from a live window.
 * The JSON is built by appending to one string, so the order of the appends is the order of the
 * fields, and brackets opened in one step are closed in a later one.
 */
#include "InspectorRecords.h"

#include "JsonText.h"

#include "design/WindowDesign.h"
#include "records/RecordStore.h"
#include "records/RecordsFile.h"
#include "records/RecordsView.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace vorantel::inspector {
namespace {

// Gives the bare JSON literal, to be appended without quotes.
std::string flag(bool value)
{
    return value ? "true" : "false";
}

// The comma goes before every element but the first, so an empty vector yields "[]" with no stray
// comma.
std::string numbers(const std::vector<int>& values)
{
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i == 0 ? "" : ",") + std::to_string(values[i]);
    return out + "]";
}

std::string rgbText(const Rgb& colour)
{
    // Exactly enough for '#', six hex digits and the terminating null, so each channel has to fit
    // in two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return inspector::quoted(std::string_view(text));
}

} // namespace

std::string recordsAnswer(const std::string& path, int mode, int dpi)
{
    const auto file = openRecordsFile(std::filesystem::path(wide(path)));
    const LoadResult loaded = RecordStore(*file).load();
    const RecordsView view = recordsView(loaded.records, mode);
    // MulDiv rounds to the nearest integer: 1 pixel at 144 dpi is 1.5 and becomes 2.
    const auto at96 = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    // The find result is dereferenced at once, so picChart has to stay in design::kRecords under
    // this name.
    const design::Control& chartControl = *design::find(design::kRecords, "picChart");
    const int width = design::pixels(chartControl.box.width, dpi), height = design::pixels(chartControl.box.height, dpi);
    const design::Margins& m = design::kChartPlotMargins;
    // Right and bottom are coordinates, not sizes: a width of 300 with scaled margins of 40 and 10
    // gives left 40, right 290 and a plotWidth of 250.
    const RECT plot{at96(m.left), at96(m.top), width - at96(m.right), height - at96(m.bottom)};
    const int plotWidth = plot.right - plot.left, plotHeight = plot.bottom - plot.top;
    const ChartSeries& chart = view.chart;
    // Dates and points both pass this count to chartX, which keeps a date label on the same
    // horizontal scale as its lesson.
    const int lessons = static_cast<int>(chart.keysPerMinuteValues.size());

    std::string out = "{\"lessons\":" + inspector::quoted(view.lessons) + ",\"best\":" + inspector::quoted(view.best) +
                      ",\"average\":" + inspector::quoted(view.average) + ",\"records\":" +
                      std::to_string(loaded.records.size()) + ",\"rows\":[";
    for (std::size_t row = 0; row < view.rows.size(); ++row) {
        out += (row == 0 ? "[" : ",[");
        for (std::size_t column = 0; column < view.rows[row].size(); ++column) {
            out += (column == 0 ? "" : ",") + inspector::quoted(view.rows[row][column]);
        }
        out += "]";
    }
    // Closes the rows array. The line width is held at 1 or more because scaling 1 pixel below 48
    // dpi rounds to 0.
    out += "],\"notice\":" + inspector::quoted(chart.notice) + ",\"size\":[" + std::to_string(width) + "," +
           std::to_string(height) + "],\"plot\":" + box(plot) + ",\"line\":" + std::to_string(std::max(1, at96(1)));
    // Ticks use the same chartY call, plot.top and plotHeight as the points, so a tick and a point
    // of equal value on one axis get the same y.
    const auto ticks = [&](const std::vector<Tick>& list, const Axis& axis) {
        std::string t = "[";
        for (std::size_t i = 0; i < list.size(); ++i) {
            t += (i == 0 ? "" : ",");
            t += "{\"label\":" + inspector::quoted(list[i].label) + ",\"y\":" +
                 std::to_string(chartY(list[i].value, axis, plot.top, plotHeight)) + "}";
        }
        return t + "]";
    };
    out += ",\"keysPerMinuteTicks\":" + ticks(chart.keysPerMinuteTicks, chart.keysPerMinute);
    out += ",\"accuracyTicks\":" + ticks(chart.accuracyTicks, chart.accuracy);
    out += ",\"dates\":[";
    for (std::size_t i = 0; i < chart.dates.size(); ++i) {
        out += (i == 0 ? "" : ",");
        out += "{\"label\":" + inspector::quoted(chart.dates[i].label) + ",\"x\":" +
               std::to_string(chartX(chart.dates[i].lesson, lessons, plot.left, plotWidth)) + "}";
    }
    std::vector<int> xs, keysYs, accuracyYs;
    for (int i = 0; i < lessons; ++i) {
        // Indexes both value lists, so accuracyValues needs at least as many entries as
        // keysPerMinuteValues, which sets the loop's bound.
        const auto at = static_cast<std::size_t>(i);
        xs.push_back(chartX(i, lessons, plot.left, plotWidth));
        keysYs.push_back(chartY(chart.keysPerMinuteValues[at], chart.keysPerMinute, plot.top, plotHeight));
        accuracyYs.push_back(chartY(chart.accuracyValues[at], chart.accuracy, plot.top, plotHeight));
    }
    // The leading bracket closes the dates array, left open while the coordinates were gathered.
    out += "],\"x\":" + numbers(xs) + ",\"keysPerMinuteY\":" + numbers(keysYs) + ",\"accuracyY\":" +
           numbers(accuracyYs) + ",\"keysLine\":" + rgbText(design::kChartKeysLine) + ",\"accuracyLine\":" +
           rgbText(design::kChartAccuracyLine) + ",\"axis\":" + rgbText(design::kChartAxis) + ",\"grid\":" +
           rgbText(design::kChartGrid) + ",\"ground\":" + rgbText(design::kChartBackground) +
           ",\"text\":" + rgbText(design::kChartText);
    // The keys, each a quarter-key grid of kKeyQuarterTwips inside the inset,
    // one pixel at 96 dpi short on its right and bottom.
    out += ",\"keys\":[";
    const int gap = std::max(1, at96(1));
    for (std::size_t key = 0; key < kJisKeys.size(); ++key) {
        const JisKey& k = kJisKeys[key];
        // Converts the whole distance from the origin instead of adding up rounded widths. A key
        // with x 4 and w 4 ends at edge(8), the same value where a neighbour with x 8 starts, so
        // exactly the gap separates them.
        const auto edge = [dpi](int quarters) {
            return design::pixels(design::kKeysInsetTwips + quarters * design::kKeyQuarterTwips, dpi);
        };
        const RECT face{edge(k.x), edge(k.y), edge(k.x + k.w) - gap, edge(k.y + k.h) - gap};
        // view.keys runs parallel to kJisKeys: the same index must mean the same key in both.
        const KeyView& shown = view.keys[key];
        // The step picks a face colour only for an active key, so only then must it be a valid
        // index into kKeyFaces.
        const Rgb colour = shown.active ? design::kKeyFaces[static_cast<std::size_t>(shown.step)]
                                        : design::kKeyInactiveFace;
        out += (key == 0 ? "" : ",");
        out += "{\"name\":" + inspector::quoted(k.name) + ",\"box\":" + box(face) + ",\"step\":" + std::to_string(shown.step) +
               ",\"active\":" + flag(shown.active) + ",\"misses\":" + std::to_string(shown.misses) +
               ",\"face\":" + rgbText(colour) + ",\"tip\":" + inspector::quoted(shown.toolTip) + "}";
    }
    return out + "]}";
}

} // namespace vorantel::inspector
