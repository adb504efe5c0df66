#include "world/Function_Game.h"

// LX_PENDING: registers nothing until this family is built.
void Game_RegisterBuiltins()
{
}

