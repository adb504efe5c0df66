#pragma once
// The start-up splash picture.
bool Splash_Available();
void Runner_ShowSplash();
// Draws step 0..4 of the splash; step -1 releases the picture.
void Splash_Draw(int step);
