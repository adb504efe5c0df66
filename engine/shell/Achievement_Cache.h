#pragma once
// Achievement cache.

void AchievementCache_WriteAtExit();
