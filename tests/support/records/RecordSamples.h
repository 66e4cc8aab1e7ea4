// Records for the tests: a plain one, the largest a lesson can make, and a
// varied one from a seed, the same on every build.
#pragma once

#include "records/LessonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorantel::testing {

// A lesson of mode 3 ended 2024-05-01 14:03:22 in Tokyo: 120 typed, 110
// correct, 10 missed ("a" 7 times, "e" 3).
LessonRecord plainRecord();
// Every counter at 32767 and every one of the 94 characters missed 32767
// times; the longest length and offset; the biggest entry the file can hold.
LessonRecord largestRecord();
// A varied valid record from seed (splitmix64), misses on up to 94 characters.
LessonRecord seededRecord(std::uint64_t seed);

// A player's lessons as they might go: count lessons across the six modes
// (most of them in mode 3, 英小文字), a few hours apart from 2024-04-01 in
// Tokyo, each a whole minute, getting faster and surer with some ups and
// downs, the misses falling on a few keys more than others. The same on every
// build, for the pictures, the benchmarks and the window tests.
std::vector<LessonRecord> progressRecords(int count);

// RFC 4180 read back: the rows of a CSV text, each a list of fields.
// Throws std::runtime_error on text that breaks the rules.
std::vector<std::vector<std::string>> parseCsv(const std::string& text);

} // namespace vorantel::testing
