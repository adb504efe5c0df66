#pragma once
// The remote debugger link, as far as the rest of the engine uses it: the
// connected flag, console lines, the pause loop, the server's hand-over of
// debugger clients, and opening the link (tests and tools only; a shipped
// game never listens).
#include <cstdint>

// True while a debugger is connected.
bool Debug_IsConnected();
// True while the debugger holds the game (the frame loop then skips the step
// and the drawing).
bool Debug_IsPaused();
void Debug_SetConnected(bool connected);
// Forwards one console line to the connected debugger (captured while the
// capture flag is set).
void Debug_SendConsoleText(const char* text);
// Keeps the game paused while the debugger shows a breakpoint or a run-time
// error; returns 1 when the debugger asked for a step, else 0.
int Debug_PauseLoop();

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

// The start-up step "Debug Init Remote Interface": deliberately empty.
void Debug_InitRemoteInterface();
// Makes the debugger's server on 127.0.0.1:port; 0, or the negative result of
// the step that failed. Reachable from neither the command line nor scripts.
int Debug_OpenRemoteInterface(int port);
// Makes the game wait for a debugger before its first room (the frame loop
// stands paused until the debugger resumes it). Engine-internal, like the
// opening: refused (false) without the debugger's server, since nothing else
// could ever end the wait.
bool Debug_SetStartupWait(bool wait);
bool Debug_IsWaitingForDebugger();
// The start-up's side of the wait: the game stands paused and says so.
void Debug_BeginStartupWait();
// The port the debugger's server listens on (-1 without one).
int Debug_RemotePort();
// Destroys the debugger's server and resets the link.
void Debug_CloseRemoteInterface();
// While paused: a left click picks the first active instance under the mouse
// (command 15 reports its id).
void Debug_TrackInstanceUnderMouse();
// The announce: at most every half second, "LDS:Ping" as one framed datagram
// to the debugger's address through the ping slot's socket.
void Debug_PingIP();
// A debugger answered the greeting: the announce ends and its slot goes.
void DebuggerDestroyIPSocket();
// Per-frame service: polls the server and takes the frame-rate sample.
void Debug_Tick();
