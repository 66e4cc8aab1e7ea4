// The whole program around its main window, for the game's main and for
// test builds that only run the lesson clock faster.
#pragma once

#include <chrono>

namespace vorantel {

// Sets up the application as the game runs (Japanese texts and font, icon,
// desktop id, a fatal toolkit error ending it with status 1), shows the main
// window on the real cue player and a clock-seeded generator with a clock
// tick of tickInterval, and returns the status the program exits with.
int runProgram(int argc, char** argv, std::chrono::milliseconds tickInterval);

} // namespace vorantel
