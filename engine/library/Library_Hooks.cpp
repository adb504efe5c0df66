#include "library/Library_Hooks.h"

void Library_InstallHooks() {}
