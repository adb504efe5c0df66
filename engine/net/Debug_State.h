#pragma once
// The debugger link's process-wide state in one record with one reset: the
// server and its client, pause and step state, frame-rate samples, the event
// message queue, captured console text and the instance under the mouse.
// Facts that live above this layer (the frame-rate wait, the window, fps)
// come through hooks that the shell installs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Console.h"

class trServer;
class trSocket;
class IBuffer;

struct DebugMessage {
    uint16_t category = 0;
    std::string text;
};

struct DebugLinkHooks {
    void (*setFrameRateWait)(bool on) = nullptr;
    void (*bringToFront)() = nullptr;
    double (*fpsReal)() = nullptr;
    int32_t (*fps)() = nullptr;
    // The window's quit request arrived (the pause loop then lets go).
    bool (*quitReceived)() = nullptr;
    // The number of texts in the game data's string table.
    int32_t (*stringCount)() = nullptr;
    // Starts the game's first room once the start-up wait is over.
    void (*startFirstRoom)() = nullptr;
};

constexpr int32_t kDebugMessageLimit = 4096;
constexpr int32_t kDebugFpsSampleLimit = 128;
constexpr int32_t kDebugConsoleSize = 32768;
constexpr int32_t kDebugReplyBufferSize = 131072;

struct DebugLinkState {
    trServer* server = nullptr;
    trSocket* client = nullptr;
    std::unique_ptr<IBuffer> reply;
    bool connected = false;
    bool paused = false;
    bool quit = false;
    bool breakpointsReceived = false;
    // The game holds its first room until a debugger resumes it.
    bool startupWait = false;
    bool restarting = false;
    int32_t stepMode = -1;
    int32_t stepLine = -1;
    const void* stepCode = nullptr;
    int32_t mouseInstance = -1;
    bool mouseWasDown = false;
    std::vector<float> fpsSamples;  // version-2 games
    double fpsSum = 0;              // other games
    int32_t fpsCount = 0;
    std::vector<DebugMessage> messages;
    bool messageOverflow = false;
    bool consoleExists = false;
    std::string console;
    bool consoleCapture = false;
    std::string pendingError;
    // The announce to a debugger: nothing in the engine turns it on.
    bool ping = false;
    int32_t pingSlot = -1;
    std::string pingAddress;
    int32_t pingPort = 0;
    int64_t lastPing = INT64_MIN / 2;  // none yet: the first ping goes out at once
    DebugLinkHooks hooks;
};

DebugLinkState& Debug_State();
// Back to a closed link (the server is not destroyed: call Debug_CloseRemoteInterface).
void Debug_ResetState();
void Debug_SetHooks(const DebugLinkHooks& hooks);
// Drops what a game queued for a debugger (event messages, frame-rate
// samples) when no link is open to take it: a game's end leaves none of it
// for the next game in this process.
void Debug_ForgetUnsentRecords();

// Queues one event message (printf-style, cut at 511 characters).
void Debug_QueueMessage(uint16_t category, const char* format, ...) LX_PRINTF(2, 3);
// Appends one console line while capture is on; a line that does not fit is dropped whole.
void Debug_CaptureConsoleText(const char* text);
// Takes one frame-rate sample (fps_real).
void Debug_SampleFrameRate(double fpsReal);
// Memory in use as the status block reports it.
uint32_t Debug_MemoryInUse();
