// The inspector's expectations of the records window: what the records
// library and the design say it shows of a records file.
#pragma once

#include <string>

namespace vorantel::inspector {

// One line of JSON: the figures' texts, the list's rows, the chart's notice,
// ticks, dates and points in picChart's pixels at dpi, and every key's face
// box in picKeys, its colour and its tool tip.
std::string recordsAnswer(const std::string& path, int mode, int dpi);

} // namespace vorantel::inspector
