#pragma once
// Game end and restart requests.

void Game_End(int argc, const double* exitCode);
