#pragma once
// The high-score table.

void HighScore_Clear();
void HighScore_FreeAll();
// Reads "hiscore.dat" from the save folder (the "HighScore.." registration step).
void HighScore_Load();
