#include "library/misc/HighScore.h"

// LX_PENDING: high-score table, not built yet.
void HighScore_Clear()
{
}

// LX_PENDING: high-score table (saved when changed), not built yet.
void HighScore_FreeAll()
{
}

// LX_PENDING: high-score table, not built yet.
void HighScore_Load()
{
}
