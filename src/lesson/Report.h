// The text of the mistyped-character report shown when a lesson ends.
#pragma once

#include <string>

namespace vorantel {

class MissTally;

// One entry per slot with misses, in character-code order: the character,
// "：", the count, "回", "　"; CR LF after every fourth entry. UTF-8.
std::string buildReport(const MissTally& tally);

} // namespace vorantel
