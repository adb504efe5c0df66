#pragma once
// MP3 music and CD audio through the media command layer: one music file at
// a time under the alias "MediaFile<n>", the "cdaudio" device of the CD
// built-ins, and MCI_command's pass-through of a script's command text.
// Failing music commands print their line with the layer's error text; CD
// commands are sent without looking at the answer code. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

void MP3_Init();
void MP3_Play(const char* fileName, bool loop);
void MP3_Stop();
void MP3_Tick();
void MP3_SetVolume(float volume);
void MP3_Quit();
// The alias is "playing" or "paused".
bool MP3_IsActive();
// The music's mode ("playing", ...) into reply; false (with the error text in
// reply) when it cannot be asked.
bool MP3_QueryMode(char* reply, size_t size);
// The alias counter: 0 when no alias is open.
int32_t MP3_AliasNumber();

void CD_Init();
bool CD_MediaPresent();
int32_t CD_TrackCount();
bool CD_IsPlaying();
bool CD_IsPaused();
int32_t CD_Track();
int32_t CD_Length();
int32_t CD_TrackLength(int32_t track);
int32_t CD_Position();
int32_t CD_TrackPosition();
void CD_Play(int32_t first, int32_t last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int32_t milliseconds);
void CD_SetTrackPosition(int32_t milliseconds);
void CD_OpenDoor();
void CD_CloseDoor();

// Sends a script's command; the reply, empty when nothing was answered.
std::string MCI_Command(const char* command);

// Where the commands go: the media command layer, or a stand-in of a test
// (null puts the layer back).
typedef uint32_t (*MciSendFn)(const char* command, char* reply, uint32_t size);
void SoundMCI_SetSender(MciSendFn send);
MciSendFn SoundMCI_Sender();
// Back to no alias open (tests).
void SoundMCI_Reset();
