// The main of every test program: the engine's hooks are installed as the
// player installs them, then GoogleTest runs.
#include <gtest/gtest.h>

#include "shell/Engine_Hooks.h"

int main(int argc, char** argv)
{
    Engine_InstallHooks();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
