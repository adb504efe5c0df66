#include "net/Net_Hooks.h"

void Net_InstallHooks() {}
