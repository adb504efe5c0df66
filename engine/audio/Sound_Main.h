#pragma once
// The legacy sound layer: the sound table (a LegacySound and a name per
// index), the legacy device SoundHardware that turns WAV data into
// HardwareSounds of one mixer buffer and four sources played in turn, the
// slot list that names them, and the per-frame sound tick. The device also
// starts and stops the mixer and the audio engine for both sound systems.
// Names ending in ".mp3", ".mid" or ".midi" play as music through MCI.
#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;

// One sound of the legacy table.
class LegacySound {
public:
    LegacySound();
    ~LegacySound();
    LegacySound(const LegacySound&) = delete;
    LegacySound& operator=(const LegacySound&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    void Clear();
    // The legacy reading of a 36-byte SOND entry whose extension and file
    // texts the caller has resolved.
    bool LoadEntry(const uint8_t* entry, const char* extension, const char* fileName);
    bool LoadFile(const char* path, int32_t kind, bool preload);
    // The slot, preparing first when there is none.
    int32_t GetHandle();
    // Gives the slot back (its number is never reused); the old slot.
    int32_t ReleaseHandle();
    void Restore();
    int32_t Prepare();

    int32_t kind = -1;
    char* extension = nullptr;
    char* fileName = nullptr;
    CStream* stream = nullptr;
    uint8_t preload = 1;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    int32_t handle = -1;
    const uint8_t* wave = nullptr;  // AUDO entry: length word, then the bytes
    int32_t waveIndex = 0;
};

struct HardwareSound {
    static void* operator new(size_t size);
    static void operator delete(void* p);
    uint32_t buffer = 0;
    uint32_t sources[4] = {0, 0, 0, 0};
    int32_t nextSource = 0;
    float volume = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
};

struct HardwareSlot {
    uint8_t used = 0;
    int32_t kind = 0;
    HardwareSound* sound = nullptr;
};

// The legacy device. Target 1 of SetVolume is the music.
class SoundHardware {
public:
    static void* operator new(size_t size);
    static void operator delete(void* p);
    void Init();
    HardwareSound* Load(const uint8_t* data, uint32_t size, int32_t slot);
    void Play(HardwareSound* sound, bool loop);
    bool Playing(HardwareSound* sound);
    void Stop(HardwareSound* sound);
    void SetVolume(HardwareSound* target, bool music, float volume, int32_t milliseconds);
    void SetMasterVolume(float volume) { masterVolume = volume; }
    void PlayMP3(const char* name, bool loop);
    void PlayMIDI(const char* name, bool loop);
    bool PlayingMP3();
    void StopMusic();
    void Tick();
    void Quit();

    float masterVolume = 1.0f;
};

constexpr int32_t kMusicNameSize = 260;

// What the legacy layer asks of the folders above it.
struct SoundHooks {
    // The frames per second the fades count in (the frame-rate timer with
    // version-2 timing, else the room speed, 30 without a room).
    int32_t (*framesPerSecond)() = nullptr;
};
void Sound_SetHooks(const SoundHooks* hooks);  // null: the default (30)
const SoundHooks& Sound_Hooks();

// The layer's process-wide state.
struct LegacySoundState {
    int32_t count = 0;
    std::vector<LegacySound*> objects;
    std::vector<char*> names;
    std::vector<HardwareSlot> slots;
    SoundHardware* hardware = nullptr;
    bool initialised = false;
    char musicName[kMusicNameSize] = {};
    char* musicReference = nullptr;
    float musicVolume = 1.0f;
    float musicFadeStep = 0.0f;
    int32_t musicFadeFrames = 0;
    const char* preparingFileName = nullptr;
};
LegacySoundState& Sound_State();
// Frees the table, the slots with their hardware sounds and the device.
void Sound_ResetState();

// ---------------------------------------------------------------- table

bool Sound_Init(const uint8_t* content, uint32_t length);
bool Wave_Init(const uint8_t* content, uint32_t length);
void Sound_ClearAll();
int32_t Sound_Add(const char* fileName, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* fileName, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
LegacySound* Sound_Get(int32_t index);
bool Sound_Exists(int32_t index);
const char* Sound_GetName(int32_t index);
int32_t Sound_Find(const char* name);
int32_t Sound_Count();
void Sound_FreeAll();

// ---------------------------------------------------------------- device and slots

void SoundHardware_Create();
bool Sound_PrepareAll();
void SoundHardware_CheckError();
int32_t Sound_AllocSlot(int32_t kind);
int32_t Sound_LoadFromStream(CStream* stream, int32_t kind);
int32_t Sound_LoadFromMemory(const uint8_t* block, int32_t kind);
void Sound_FreeSlot(int32_t slot);
// Stops and deletes a slot's hardware sound (the slot stays taken): its
// sound's data is about to be freed.
void Sound_DropHardware(int32_t slot);

void Sound_Play(const char* name, int32_t slot, bool loop);
bool Sound_IsPlaying(const char* name, int32_t slot);
void Sound_Stop(const char* name, int32_t slot);
void Sound_StopAll();
void Sound_SetVolume(int32_t slot, double volume, int32_t milliseconds);
void Sound_SetMasterVolume(float volume);
void SoundTick();
void Sound_Quit();

// Kept for their callers; the mixer has no effects, panning of legacy
// sounds, tempo or search folders.
void Sound_SetEffect(int32_t slot, int32_t effects);
void Sound_SetPan(int32_t slot, double pan);
void Sound_SetBackgroundTempo(double factor);
void Sound_SetSearchDirectory(const char* folder);
