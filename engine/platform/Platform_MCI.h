#pragma once
// The media command layer: command strings in the form the music and CD code
// sends them ("open \"<path>\" type mpegvideo alias <alias>", "play <alias>
// repeat", "status cdaudio media present", ...), answered with an error code
// (0 for success) and a reply text. An "mpegvideo" file is played by the
// media player the audio layer installs; "cdaudio" is a drive without a disc.
// Any other command is refused. Main thread only.
#include <cstdint>

// Error codes of the layer (0: success).
enum MciError : uint32_t {
    MCI_OK = 0,
    MCI_ERROR_UNRECOGNIZED = 1,  // a command the layer does not take
    MCI_ERROR_ALIAS_IN_USE = 2,
    MCI_ERROR_CANNOT_PLAY = 3,   // the file cannot be opened or decoded
    MCI_ERROR_NOT_OPEN = 4,      // no device has that alias
    MCI_ERROR_NO_CD = 5,         // the CD audio device
    MCI_ERROR_OUT_OF_RANGE = 6,  // a volume outside 0 .. 1000
};

enum MciMode { MCI_MODE_STOPPED, MCI_MODE_PLAYING, MCI_MODE_PAUSED };

// The player of "mpegvideo" files, installed by the audio layer. `open`
// gives null when the file cannot be played; the other calls act on what it
// gave, up to `close`.
struct MciMediaHooks {
    void* (*open)(const char* path) = nullptr;
    void (*close)(void* media) = nullptr;
    void (*play)(void* media, bool repeat) = nullptr;
    void (*stop)(void* media) = nullptr;
    void (*seekStart)(void* media) = nullptr;
    void (*setVolume)(void* media, int32_t volume) = nullptr;  // 0 .. 1000
    MciMode (*mode)(void* media) = nullptr;
};
void MCI_SetMediaHooks(const MciMediaHooks* hooks);  // null: none (nothing opens)
const MciMediaHooks& MCI_MediaHooks();

// Runs one command; the reply (always NUL-ended when size > 0, empty unless
// the command answers something) goes into `reply`.
uint32_t MCI_SendString(const char* command, char* reply, uint32_t size);
// The text of an error code; false (and "Unknown error %u") for a code the
// layer never gives.
bool MCI_GetErrorString(uint32_t code, char* text, uint32_t size);
// Closes every open device (tests).
void MCI_CloseAll();
// Aliases open now.
int32_t MCI_OpenCount();
