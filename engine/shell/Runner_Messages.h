#pragma once
// The window-message pump. Runs only on the main thread.
#include <cstdint>

void Runner_RecordMainThread();
bool Runner_IsMainThread();
void ProcessMessages();
// Posts the quit message that ends the frame loop.
void Runner_PostQuit();
