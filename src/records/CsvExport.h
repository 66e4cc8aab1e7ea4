// Every record as CSV: UTF-8 without a byte-order mark, RFC 4180 (fields
// separated by commas, lines by CR LF, a field with a quote, comma, line
// break or outer space quoted with its quotes doubled), one header line:
//
//   finished_at,mode,typed,correct,missed,seconds,keys_per_minute,accuracy,misses
//
// finished_at is ISO 8601 with the offset; mode 1..6 in the modes' order;
// seconds with one decimal; keys_per_minute with two; accuracy a ratio with
// four; misses the characters missed in code order as "character:count",
// separated by one space (each pair is one character, a colon and a count,
// so a space or a colon as the character reads back unambiguously), always
// quoted when not empty.
#pragma once

#include "LessonRecord.h"

#include <span>
#include <string>
#include <string_view>

namespace vorantel {

inline constexpr std::string_view kCsvHeader =
    "finished_at,mode,typed,correct,missed,seconds,keys_per_minute,accuracy,misses";

std::string recordsCsv(std::span<const LessonRecord> records);

// One field as RFC 4180 writes it; quoted when it must be or when quote asks.
std::string csvField(std::string_view text, bool quote = false);
// The misses column's text before quoting: "a:3 e:1".
std::string missesText(const LessonRecord& record);

} // namespace vorantel
