#pragma once
// Values of the game data file's header that other modules read. Written by
// the loader when it reads the header chunk (pre-scan and chunk walk); reset
// with the game data.
#include <cstdint>

// Header option flag bits (offset 68).
constexpr uint32_t kHeaderFlagFullscreen = 0x1;
constexpr uint32_t kHeaderFlagKeepAspect = 0x10;
constexpr uint32_t kHeaderFlagShowCursor = 0x20;
constexpr uint32_t kHeaderFlagResizable = 0x40;
constexpr uint32_t kHeaderFlagSteam = 0x1000;
constexpr uint32_t kHeaderFlagRoamingSave = 0x2000;
constexpr uint32_t kHeaderFlagBorderless = 0x4000;
constexpr uint32_t kHeaderFlagCollectedObjects = 0x8000;
constexpr uint32_t kHeaderFlagSplash = 0x10000;

// Feature flag bits.
constexpr int64_t kFeatureXInput = 0x4;                      // low word bit 2
constexpr int64_t kFeatureObjectList = 0x2000000LL << 32;   // high word bit 25

constexpr const char* kDefaultDisplayName = "Made with Ludaxis: Kestra";

struct GameHeader {
    const uint8_t* location = nullptr;  // the header chunk's content in the file image
    uint8_t disableDebugger = 0;        // non-zero: no debugger messages, no profiler
    uint8_t formatVersion = 0;          // V
    const char* overlayName = "";       // texts point into the file image
    const char* configName = "";
    const char* gameName = "";
    const char* displayName = kDefaultDisplayName;
    int32_t firstInstanceId = 0;
    int32_t firstTileId = 0;
    int32_t gameId = 0;
    uint8_t afterGameId[16] = {};
    int32_t majorVersion = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t optionFlags = 0;
    int64_t featureFlags = -1;
    int32_t steamAppId = 0;
    const int32_t* roomOrder = nullptr;  // unaligned words in the image: read with Header_RoomOrderAt
    int32_t roomOrderCount = 0;
    float gameSpeed = 0;                 // 0 when the header has none
    bool hasGameSpeed = false;
    // Set when the header names an authoring-tool major version of 2 or more;
    // it selects the newer behaviours (console newlines, text hashes, cameras,
    // ...). False before any game data is read.
    bool version2 = false;
};
extern GameHeader g_GameHeader;

// The format-version question every module asks: does the game use the newer
// behaviours?
inline bool Header_IsVersion2() { return g_GameHeader.version2; }

// Format mark: 800 after the pre-scan, 700 when a "GEN7" or "GENL" chunk is walked.
extern int32_t g_GameFormatMark;
// Whether the format version is above 14 (the newer CODE, VARI and FUNC layouts).
extern bool g_NewCodeLayout;

// Room index i of the room order (-1 outside it).
int32_t Header_RoomOrderAt(int32_t i);
// The byte offset of the room-order count in the header for format version v.
uint32_t Header_RoomOrderOffset(int v);
// The debugger flag seen by `debug_mode`: 1 when bit 0 of the disable byte is clear.
inline int Header_DebugMode() { return (g_GameHeader.disableDebugger & 1) ? 0 : 1; }
inline bool Header_CollectedObjects() { return (g_GameHeader.optionFlags & kHeaderFlagCollectedObjects) != 0; }
// Back to the values before any header was read.
void Header_Reset();
