#pragma once
// The fixed initialisation order, the start sequence, and shutdown.

// Always true.
bool Runner_InitSubsystems();
// Runs the start sequence; false when it stopped early (graphics failed).
bool Runner_StartUp();
bool PrepareGame();
void Runner_InitPlatformUI();
void Runner_Finish();
// Frees everything the start and the game made. With keepTableStorage the
// built-in function and constant tables are emptied but keep their storage,
// for another start in this process that registers them again.
void Runner_Shutdown(bool keepTableStorage = false);
void Runner_ChangeGame();
void Runner_FinalCleanup();
void Runner_ResetState();

// Why the last start stopped early (empty when it did not).
const char* Runner_StartFailure();
