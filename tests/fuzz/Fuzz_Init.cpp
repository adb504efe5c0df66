// Called once before the first input, by libFuzzer and by the replay driver:
// the engine's hooks are installed as the player installs them.
#include "shell/Engine_Hooks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Engine_InstallHooks();
    return 0;
}
