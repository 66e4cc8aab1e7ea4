// What the lesson logic asks of the program around it: the quit question,
// the end of the program and the modal result window.
#pragma once

namespace vorantel {

class MissTally;

inline constexpr const char* kApplicationTitle = "Vorantel";
inline constexpr const char* kQuitQuestion = "終了しますか?";

class Shell {
public:
    virtual ~Shell() = default;
    // Asks kQuitQuestion in a modal Yes/No box titled kApplicationTitle,
    // Yes the default. True for Yes.
    virtual bool askQuit() = 0;
    // Ends the program at once; nothing is saved. The caller returns straight
    // after it.
    virtual void endProgram() = 0;
    // Shows the result window modally with the report of tally; returns when
    // it has been closed.
    virtual void showResult(const MissTally& tally) = 0;
};

} // namespace vorantel
