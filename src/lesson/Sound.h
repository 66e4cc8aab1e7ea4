// The sound cues of the game, by the number of their clip.
#pragma once

namespace vorantel {

enum class Cue : int {
    ModeSelect = 1,  // a mode option chosen
    LessonEnd = 3,   // the lesson clock reached zero
    Miss = 4,        // a key that did not match
    LessonStart = 5, // Start clicked
    Correct = 6,     // a key that matched
};

inline constexpr Cue kAllCues[] = {Cue::ModeSelect, Cue::LessonEnd, Cue::Miss, Cue::LessonStart, Cue::Correct};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the clip of cue and returns at once; cuts off whatever is sounding.
    virtual void play(Cue cue) = 0;
    // Ends the clip that is sounding, if any.
    virtual void stop() = 0;
};

} // namespace vorantel
