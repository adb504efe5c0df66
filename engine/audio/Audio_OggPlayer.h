#pragma once
// The Ogg player's inside: a channel decodes one stream block by block into
// two halves of its memory and two mixer buffers that take turns on its
// source; a streaming thread feeds the channels of every T-th voice; a sync
// group's thread decodes all its sounds, adds them into one stream and plays
// that on a source of its own. Only the main thread writes commands, and only
// under the thread's lock; workers take a snapshot of them each cycle.
#include <cstdint>
#include <vector>

#include "audio/Audio_OggDecode.h"
#include "runtime/Thread.h"

struct AudioSoundData;
class OggSyncThread;

// Command bits of a channel (the value 8 alone means stop).
constexpr uint8_t kOggPlay = 1;
constexpr uint8_t kOggLoop = 2;
constexpr uint8_t kOggStartPaused = 4;
constexpr uint8_t kOggStop = 8;
constexpr uint8_t kOggSeek = 0x10;

constexpr int32_t kOggHalfBytes = 16384;
constexpr int32_t kOggCycleMs = 16;

// Channel states.
constexpr int32_t kOggIdle = 0;
constexpr int32_t kOggPlaying = 1;
constexpr int32_t kOggLooping = 2;
constexpr int32_t kOggEnding = 3;

struct SOggChannel {
    SOggChannel() = default;
    ~SOggChannel() { Close(); }
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    // Two buffers on the source and the memory; false when the mixer refused.
    bool Init(int32_t sourceId);
    // Without a source (a sync-group slot): the memory alone.
    void InitForSync();
    void Close();
    // Opens the decoder on the channel's sound; false with the error reported.
    bool Open(OggWorker* reporter, bool reportMemoryError);
    void CloseDecoder();
    void TakeStreamInfo();

    int32_t FillBuffer(OggWorker* worker, uint32_t buffer, bool loop);
    void Start(OggWorker* worker, bool loop, int32_t startMs);
    void Update(OggWorker* worker, bool loop);
    void Seek(OggWorker* worker, int32_t ms);
    void Stop();
    // Decodes one block into the channel's half and mixes it into the group's.
    int32_t DecodeForSync(OggSyncThread* group, bool loop);
    // Decodes up to one half into the current half; the bytes.
    int32_t DecodeHalf(OggWorker* worker, bool loop);
    // Stops, refills both buffers and queues them; false when nothing decoded.
    bool PrimeBuffers(OggWorker* worker);

    OggVorbis_File decoder{};
    bool decoderOpen = false;
    int32_t streamChannels = 1;
    int32_t streamRate = 0;
    uint8_t* memory = nullptr;      // two halves of kOggHalfBytes
    int32_t half = 0;
    uint32_t buffers[2] = {0, 0};
    int32_t source = -1;
    int32_t voice = -1;
    AudioSoundData* sound = nullptr;
    OggMemory readSource;
    int32_t state = kOggIdle;
    uint8_t hasBuffers = 0;
    uint8_t playing = 0;
    uint8_t command = 0;
    AudioSoundData* pendingSound = nullptr;
    int32_t listenerMask = 1;
    int32_t refillCount = 0;
    int32_t startMs = 0;
    float startSeconds = 0.0f;
    float lastGain = 0.0f;
    int64_t totalFrames = 0;
};

class OggThread : public OggWorker {
public:
    ~OggThread();
    // Channels for voices t, t + T, ...; false (nothing kept running) when
    // they would pass the engine's channel count or the thread cannot start.
    bool Create(int32_t index, int32_t threadCount, int32_t count, int32_t engineChannels);
    // Quit flag under the lock, join, release the channels.
    void Stop();
    void RequestPlay(int32_t channel, AudioSoundData* sound, bool loop, float startSeconds, int32_t listenerMask);
    void RequestStop(int32_t channel);
    void RequestSeek(int32_t channel, double seconds);
    void SetPendingPause(int32_t channel, bool paused);
    bool IsPlaying(int32_t channel);
    void StopAllChannels();

    std::vector<SOggChannel*> channels;
    int32_t channelCount = 0;
    int32_t index = 0;
    bool quit = false;
    std::vector<uint8_t> snapshot;
    Thread thread;
    bool running = false;

private:
    static int32_t ThreadMain(Thread* thread);
    void Cycle();
    void Release();
};

class OggSyncThread : public OggWorker {
public:
    ~OggSyncThread();
    bool Create(int32_t group, int32_t threadCount, int32_t count, int32_t limit);
    void Stop();
    // The channel the sound went to, -1 when the group is full.
    int32_t AddSound(AudioSoundData* sound, bool loop, float startSeconds, int32_t listenerMask);
    // Prints the pending errors; true when the group has finished.
    bool PollFinished();
    // Adds a block into the group's current half with a gain ramp.
    void MixBlock(const int16_t* samples, int32_t bytes, float fromGain, float toGain);

    std::vector<SOggChannel*> channels;
    int32_t channelCount = 0;
    int32_t soundsAdded = 0;
    int32_t groupIndex = 0;
    int64_t frameCounter = 0;
    int64_t decodedPosition = 0;
    int32_t failCount = 0;
    bool finished = false;
    bool quit = false;
    std::vector<uint8_t> snapshot;
    Thread thread;
    bool running = false;
    uint8_t limit = 1;
    uint8_t requestStop = 0, requestPlay = 0, requestPause = 0, requestResume = 0;
    bool loop = false;
    uint8_t playing = 0;
    uint8_t* mixMemory = nullptr;   // 32,768 + 127 bytes
    int16_t* halves = nullptr;      // the two halves on a 128-byte boundary
    uint32_t buffers[2] = {0, 0};
    uint32_t source = 0;
    int32_t half = 0;

    int16_t* CurrentHalf() { return halves + half * (kOggHalfBytes / 2); }

private:
    static int32_t ThreadMain(Thread* thread);
    // False when the thread should end.
    bool Cycle(int32_t* open);
    bool OpenChannels(int32_t n);
    void FillChannels(int32_t n);
    void Release();
};

// The engine's mixer source of a voice index (0 when there is none).
uint32_t Ogg_VoiceSource(int32_t voice);
int32_t Ogg_SourceState(uint32_t source);
// Unqueues every buffer a source holds (after a stop all count as played).
void Ogg_UnqueueAll(uint32_t source);
