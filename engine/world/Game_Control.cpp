#include "world/Game_Control.h"

// LX_PENDING: ends the running game through its normal end, not built yet.
void Game_End(int argc, const double* exitCode)
{
    (void)argc; (void)exitCode;
}

