// Vorantel: a typing-practice game.
#include "qt/Program.h"
#include "qt/frmTyping.h"

int main(int argc, char** argv)
{
    return vorantel::runProgram(argc, argv, vorantel::frmTyping::kTickInterval);
}
