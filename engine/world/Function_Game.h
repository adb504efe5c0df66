#pragma once
// Game built-ins.

void Game_RegisterBuiltins();
