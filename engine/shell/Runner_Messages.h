#pragma once
// The window-message pump. Runs only on the main thread. A quit request
// (platform/Platform_Events.h: Platform_PostQuit) ends the frame loop at the
// next pump.

void Runner_RecordMainThread();
bool Runner_IsMainThread();
void ProcessMessages();
