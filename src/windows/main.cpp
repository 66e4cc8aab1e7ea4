// Vorantel: a typing-practice game.
#include "windows/Program.h"
#include "windows/frmTyping.h"

int main(int argc, char** argv)
{
    return vorantel::runProgram(argc, argv, vorantel::frmTyping::kTickInterval);
}
