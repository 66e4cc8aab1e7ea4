// The game as the program builds it, on the real sound player, with a lesson
// clock ten times as fast: the 600 ticks of a lesson pass in 6 seconds, so a
// desktop test reaches the result window without waiting out a whole minute.
#include "qt/Program.h"

int main(int argc, char** argv)
{
    return vorantel::runProgram(argc, argv, std::chrono::milliseconds(10));
}
