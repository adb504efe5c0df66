#pragma once
// The fixed initialisation order, the start sequence, and shutdown.

// Always true.
bool Runner_InitSubsystems();
// Runs the start sequence; false when it stopped early (graphics failed).
bool Runner_StartUp();
bool PrepareGame();
void Runner_InitPlatformUI();
void Runner_Finish();
void Runner_Shutdown();
void Runner_ChangeGame();
void Runner_FinalCleanup();
void Runner_ResetState();

// Why the last start stopped early (empty when it did not).
const char* Runner_StartFailure();
