#pragma once
// The remote debugger link, as far as the rest of the engine uses it.

// True while a debugger is connected.
bool Debug_IsConnected();
// Forwards one console line to the connected debugger.
void Debug_SendConsoleText(const char* text);
// Keeps the game paused while the debugger shows a breakpoint or a run-time
// error; returns when the debugger resumes the game or asks for a step.
void Debug_PauseLoop();

// The error dialog text the link hands to the debugger while the game waits in
// Debug_PauseLoop (null when none has been shown).
extern const char* g_DebugErrorText;

class trSocket;
// The server's hand-over to the debugger: a packet that a debugger client
// sent, a debugger client whose answer was right (it replaces the earlier
// link), and a debugger client that left.
void Debug_ProcessPacket(trSocket* client, const unsigned char* data, int size);
void Debug_LinkOpened(trSocket* client);
void Debug_LinkClosed(trSocket* client);
