// The main of the window tests written with GoogleTest.
#include "WindowTestMain.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return vorantel::testing::runInWindowApplication(argc, argv, [] { return RUN_ALL_TESTS(); });
}
