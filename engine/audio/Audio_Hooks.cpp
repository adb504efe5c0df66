#include "audio/Audio_Hooks.h"

void Audio_InstallHooks() {}
