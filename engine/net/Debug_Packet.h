#pragma once
// Dispatch of one debugger request packet and the building of its reply. The
// packet comes from the peer unchecked; every field is read through
// CDebugRequest, so a short or lying packet yields a reply cut where the
// request stopped making sense, never a read outside it.
#include <cstdint>
#include <vector>

class IBuffer;
class trSocket;
class CDebugRequest;

// Where replies go: the client socket, or (tests, fuzzing) a byte list.
struct DebugReplyContext {
    trSocket* socket = nullptr;
    std::vector<uint8_t>* sent = nullptr;
};

enum : uint32_t {
    kDebugCmdStatus = 1,
    kDebugCmdStructure = 2,
    kDebugCmdPause = 3,
    kDebugCmdResume = 4,
    kDebugCmdStep = 6,
    kDebugCmdInstances = 7,
    kDebugCmdStructs = 8,
    kDebugCmdBreakpoints = 9,
    kDebugCmdWatches = 10,
    kDebugCmdState = 11,
    kDebugCmdArrays = 12,
    kDebugCmdDataStructures = 13,
    kDebugCmdRestart = 14,
    kDebugCmdMouseInstance = 15,
    kDebugCmdBuffers = 16,
    kDebugCmdSetElement = 17,
    kDebugCmdImages = 18,
    kDebugCmdBatch = 19,
    kDebugCmdQuit = 20,
    kDebugCmdDebugInfo = 21,
};

void ProcessDebugPacket(DebugReplyContext* context, IBuffer* reply, const uint8_t* packet, int32_t size);
void Debug_BuildReply(uint32_t command, DebugReplyContext* context, IBuffer* reply, const uint8_t* packet,
                      int32_t size);
// False when the command is not one it knows (only then nothing was read).
bool Debug_ReadCommand(uint32_t command, IBuffer* reply, CDebugRequest* request);
void Debug_WriteStatus(CDebugRequest* request, IBuffer* reply);
void Debug_WriteState(CDebugRequest* request, IBuffer* reply);
// The running state's parts: globals (count, then entries with the flag) and
// the sizes of the six data-structure tables.
void Debug_WriteGlobals(IBuffer* reply, bool withEntries);
void Debug_WriteDsCounts(IBuffer* reply);
// The captured console text (the empty string without a buffer); emptied after.
void Debug_WriteConsoleText(IBuffer* reply);
void Debug_SendRaw(DebugReplyContext* context, const void* data, int32_t length);
void Debug_ReplyInstanceUnderMouse(DebugReplyContext* context);
void Debug_SendInstanceUnderMouse(IBuffer* reply);
void Debug_SendTRDebug(DebugReplyContext* context, IBuffer* reply);
void Debug_SetPaused(bool paused);

// Commands that steer the game rather than answer: 6, 9, 14 and 20. The
// request has been read up to the command word.
void Debug_RunControlCommand(uint32_t command, CDebugRequest* request, const uint8_t* packet, int32_t size);
// Command 6: step into (0), over (1) or out (2).
void Debug_Step(int32_t mode);
// Command 14: a game restart with the breakpoints out of the code until
// Debug_RearmAfterRestart (called by the frame loop after the restart).
void Debug_Restart();
void Debug_RearmAfterRestart();
// Command 20: the server goes once the client has left.
void Debug_Quit();
