// The main of every test program: the engine's hooks are installed as the
// player installs them, then GoogleTest runs. A shuffled run prints its seed;
// LX_TEST_SEED gives that seed back, so a failing order can be replayed (a
// --gtest_random_seed on the command line still wins).
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/Engine_Hooks.h"

int main(int argc, char** argv)
{
    Engine_InstallHooks();
    if (const char* seed = std::getenv("LX_TEST_SEED"); seed && *seed)
        GTEST_FLAG_SET(random_seed, std::atoi(seed));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
