#include "CueTakes.h"

namespace vorantel::testing {
namespace {

TakeStep play(Cue cue, int thenWaitMs)
{
    return {TakeStep::Kind::Play, cue, thenWaitMs};
}

TakeStep stop(int thenWaitMs)
{
    return {TakeStep::Kind::Stop, Cue::ModeSelect, thenWaitMs};
}

} // namespace

// The waits leave every clip far more time than it needs, and every cut-off
// comes well inside the clip it cuts (at 100 to 200 ms of 405 and 534 ms),
// so a slow machine changes when things sound, not what.
const std::vector<Take>& windowsCueTakes()
{
    static const std::vector<Take> takes = {
        {"the first cue after start-up, whole",
         {play(Cue::Miss, 700)},
         {{Cue::Miss, true}}},
        {"each cue alone, whole",
         {play(Cue::ModeSelect, 800), play(Cue::LessonEnd, 1000), play(Cue::Miss, 600),
          play(Cue::LessonStart, 900), play(Cue::Correct, 600)},
         {{Cue::ModeSelect, true}, {Cue::LessonEnd, true}, {Cue::Miss, true}, {Cue::LessonStart, true},
          {Cue::Correct, true}}},
        {"a new cue cuts the sounding one off and sounds from its start",
         {play(Cue::LessonStart, 150), play(Cue::Miss, 700), play(Cue::LessonEnd, 200), play(Cue::ModeSelect, 800)},
         {{Cue::LessonStart, false}, {Cue::Miss, true}, {Cue::LessonEnd, false}, {Cue::ModeSelect, true}}},
        {"a stop ends the clip",
         {play(Cue::LessonEnd, 150), stop(700)},
         {{Cue::LessonEnd, false}}},
        {"a cue after a stop, whole",
         {play(Cue::Correct, 600)},
         {{Cue::Correct, true}}},
    };
    return takes;
}

} // namespace vorantel::testing
