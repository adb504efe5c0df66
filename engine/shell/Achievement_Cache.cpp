#include "shell/Achievement_Cache.h"

// LX_PENDING: achievement cache, not built yet.
void AchievementCache_WriteAtExit()
{
}

