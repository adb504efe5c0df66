#pragma once
// The pause latch: the window registers a pause event when the game loses
// the focus to another program; the platform step turns it into a flag that
// os_is_paused sees for exactly one step, with a console line when it starts
// and one when it ends.
void PauseLatch_Register();
// One step of the latch (the platform step calls it after the input update).
void PauseLatch_Step();
bool PauseLatch_IsPaused();
void PauseLatch_Reset();
