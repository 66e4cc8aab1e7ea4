/*
 * Builds lesson records from fixed values or from a small generator whose state lives in the
 * calling function, so equal arguments give equal records. Each draw advances that state, which
 * makes the order of draws part of the result: adding or moving one changes the values after it.
 * Misses are stored at the character's code less 32, so "a" is slot 65. The CSV reader stands
 * apart and uses none of this.
 */
#include "RecordSamples.h"

#include <algorithm>
#include <stdexcept>

namespace vorantel::testing {

namespace {

// Steps the state by a constant and returns a scrambled copy. The arithmetic is unsigned, so
// overflow wraps, and a state of 0 works like any other.
std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to bound - 1. The bound must be positive, which is why callers add 1 where a count may
// be 0.
int below(std::uint64_t& state, int bound) { return static_cast<int>(splitmix(state) % static_cast<std::uint64_t>(bound)); }

} // namespace

LessonRecord plainRecord()
{
    LessonRecord r;
    r.finishedAt = {1714539802, 540}; // 2024-05-01T05:03:22Z = 14:03:22+09:00
    r.mode = 3;
    r.typed = 120;
    r.correct = 110;
    r.missed = 10;
    r.tenths = 600;
    r.misses['a' - 32] = 7;
    r.misses['e' - 32] = 3;
    return r;
}

LessonRecord largestRecord()
{
    LessonRecord r;
    // This time takes 19 digits and a sign, the most a 64-bit value needs; the offset is -18:00.
    r.finishedAt = {-9'000'000'000'000'000'000LL, -1080};
    r.mode = 6;
    r.typed = r.correct = r.missed = r.tenths = LessonRecord::kMaxCount;
    r.misses.fill(static_cast<std::int16_t>(LessonRecord::kMaxCount));
    return r;
}

// Keeps correct + missed <= typed by drawing each from what is left: with 100 typed and 70
// correct, missed is 0 to 30. The misses by character are drawn separately and need not add up to
// missed.
LessonRecord seededRecord(std::uint64_t seed)
{
    std::uint64_t s = seed;
    LessonRecord r;
    r.finishedAt.utcSeconds = 1'600'000'000 + below(s, 200'000'000);
    r.finishedAt.offsetMinutes = static_cast<std::int16_t>(below(s, 2 * 1080 + 1) - 1080);
    r.mode = 1 + below(s, 6);
    r.typed = below(s, 4) == 0 ? LessonRecord::kMaxCount : below(s, 900);
    r.correct = below(s, r.typed + 1);
    r.missed = below(s, r.typed - r.correct + 1);
    r.tenths = below(s, 8) == 0 ? 1 + below(s, LessonRecord::kMaxCount) : 600;
    const int missedCharacters = below(s, 3) == 0 ? LessonRecord::kCharacters : below(s, 12);
    for (int i = 0; i < missedCharacters; ++i) {
        // With all characters missed each slot is filled once; otherwise slots may repeat, and a
        // later draw replaces the earlier count.
        const int slot = missedCharacters == LessonRecord::kCharacters ? i : below(s, LessonRecord::kCharacters);
        r.misses[static_cast<std::size_t>(slot)] =
            static_cast<std::int16_t>(below(s, 5) == 0 ? LessonRecord::kMaxCount : 1 + below(s, 40));
    }
    return r;
}

std::vector<LessonRecord> progressRecords(int count)
{
    // The keys a learner stumbles on, by mode: letters, symbols, digits.
    static constexpr const char* kStumbles[] = {"r:;", "^_;", "qpxz", "{}|\\Q", "7890", "jkyu"};
    // Neither the seed nor a draw depends on count, so a shorter list is the beginning of a longer
    // one.
    std::uint64_t s = 29;
    std::vector<LessonRecord> lessons;
    lessons.reserve(static_cast<std::size_t>(count));
    std::int64_t at = 1'711'929'600; // 2024-04-01T00:00:00Z
    for (int i = 0; i < count; ++i) {
        LessonRecord r;
        at += 3 * 3600 + below(s, 12 * 3600);
        r.finishedAt = {at, 540};
        r.mode = below(s, 3) == 0 ? 1 + below(s, 6) : 3;
        // Progress stops at lesson 400: typed grows from 120-179 to 320-379, and correct per
        // thousand from 900-929 to 950-979.
        const int practice = std::min(i, 400);
        r.typed = std::min(LessonRecord::kMaxCount, 120 + practice / 2 + below(s, 60));
        const int permille = std::min(995, 900 + practice / 8 + below(s, 30)); // correct per thousand typed
        // Rounds down and leaves the rest to missed, so the two add up to typed: 150 typed at 910
        // gives 136 correct and 14 missed.
        r.correct = r.typed * permille / 1000;
        r.missed = r.typed - r.correct;
        r.tenths = 600;
        const std::string stumbles = kStumbles[r.mode - 1];
        // One slot is raised per miss, so the misses add up to r.missed.
        for (int m = 0; m < r.missed; ++m) {
            // Half the misses on the mode's hard keys, the rest anywhere.
            const int slot = below(s, 2) == 0 ? stumbles[static_cast<std::size_t>(below(s, static_cast<int>(stumbles.size())))] - 32
                                              : 'a' - 32 + below(s, 26);
            ++r.misses[static_cast<std::size_t>(slot)];
        }
        lessons.push_back(r);
    }
    return lessons;
}

// Walks the text once, collecting a field, then a row, and adds a row only at its CR LF. Empty
// text gives no rows, and a lone CR LF gives a row with one empty field.
std::vector<std::vector<std::string>> parseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    bool atFieldStart = true;
    while (i < text.size()) {
        const char c = text[i];
        if (atFieldStart && c == '"') {
            ++i;
            // Commas, CR and LF are plain data in here. A doubled quote stands for one and a
            // single quote ends the field, so "a""b" reads as a"b.
            for (;;) {
                if (i >= text.size()) throw std::runtime_error("unclosed quote");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            atFieldStart = false;
            if (i < text.size() && text[i] != ',' && text[i] != '\r') throw std::runtime_error("text after a quote");
            continue;
        }
        if (c == ',') {
            row.push_back(field);
            field.clear();
            atFieldStart = true;
            ++i;
        } else if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') throw std::runtime_error("CR without LF");
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
            atFieldStart = true;
            i += 2;
        } else if (c == '\n') {
            throw std::runtime_error("LF without CR");
        } else if (c == '"') {
            throw std::runtime_error("quote inside an unquoted field");
        } else {
            field += c;
            atFieldStart = false;
            ++i;
        }
    }
    // Anything still held was not closed by CR LF: "a,b" alone leaves "a" in the row and "b" in
    // the field.
    if (!row.empty() || !field.empty()) throw std::runtime_error("last line without CR LF");
    return rows;
}

} // namespace vorantel::testing
