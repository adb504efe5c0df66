#pragma once
// The audio engine's records: one AudioSoundData per playable thing (a sound
// asset, buffer sound, play queue or stream) and one AudioVoice per mixer
// source in use, with the id ranges that name them, and the engine's
// process-wide state. Records come from the memory manager so its counters
// show every voice and record the engine makes.
#include <cstddef>
#include <cstdint>
#include <vector>

// One integer names any playable thing; the range tells which table holds it.
constexpr int32_t kAudioBufferSoundBase = 100000;
constexpr int32_t kAudioQueueBase = 200000;
constexpr int32_t kAudioQueueLast = 299999;
constexpr int32_t kAudioStreamBase = 300000;
constexpr int32_t kAudioFirstVoiceId = 400000;

constexpr int32_t kAudioDefaultChannels = 128;
constexpr float kAudioPlainMaxDistance = 100000.0f;

struct AudioVoice;
struct AudioEmitter;
struct AudioListener;
struct ALCdevice_struct;

struct AudioSoundData {
    AudioSoundData();
    ~AudioSoundData();
    AudioSoundData(const AudioSoundData&) = delete;
    AudioSoundData& operator=(const AudioSoundData&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Fills the record from a 36-byte SOND entry whose file-name text the
    // caller has resolved (null for none).
    bool Load(const uint8_t* entry, const char* fileNameText);
    // Frees the texts and deletes the mixer buffer.
    void Release();
    // Deletes the mixer buffer alone.
    void FreeBuffer();
    bool IsStreamed() const { return streamedFromFile || streamed; }

    char* fileName = nullptr;
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* data = nullptr;  // the AUDO entry: length word, then the bytes
    int32_t byteBuffer = 0;
    int32_t audioIndex = 0;
    int32_t mixerBuffer = -1;       // 0 or less: nothing to play
    float fadeStartGain = 0.0f;
    float fadeTargetGain = 0.0f;
    int64_t fadeStartTime = 0;
    int64_t fadeEndTime = 0;        // 0: no fade
    uint8_t streamedFromFile = 0;
    uint8_t streamed = 0;
    uint8_t decompressAtLoad = 0;
    uint8_t destroyed = 0;
    const uint8_t* compressedData = nullptr;
    int32_t compressedSize = 0;
    char* resolvedPath = nullptr;
    float length = -1.0f;           // seconds; negative: not yet known
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t totalFrames = 0;        // frames of a streamed sound, once its stream was read
    float startPosition = 0.0f;
    int32_t group = 0;
    int32_t queueFormat = 0;
    int32_t queueChannels = 0;
    AudioVoice* queueVoice = nullptr;
    uint8_t isPlayQueue = 0;
    uint8_t faultReported = 0;      // a mixer fault of its voices was shown once
};

// The reading of a SOND entry's flags word.
struct AudioSoundKind {
    uint8_t streamedFromFile;
    uint8_t streamed;
    uint8_t decompressAtLoad;
};
AudioSoundKind AudioSoundKind_FromFlags(int32_t flags);

struct AudioVoice {
    AudioVoice();
    static void* operator new(size_t size);
    static void operator delete(void* p);

    uint8_t loop = 0;
    uint8_t active = 0;
    int32_t stopCountdown = 0;      // 1 to 3 while a soft stop runs
    uint8_t streamed = 0;
    uint8_t stopRequested = 0;
    int32_t sourceSlot = -1;
    int32_t voiceId = 0;
    int32_t soundId = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    int32_t syncGroup = -1;
    int32_t listenerMask = 1;
    float fadeStartGain = 0.0f;
    float fadeTargetGain = 0.0f;
    int64_t fadeStartTime = 0;
    int64_t fadeEndTime = 0;
    AudioEmitter* emitter = nullptr;
};

struct AudioEmitter {
    AudioEmitter();
    static void* operator new(size_t size);
    static void operator delete(void* p);
    // Back to the defaults with an empty voice list.
    void Reset();
    // Links the voice: it takes the emitter's listener mask and the first
    // free slot of the list (null or holding an inactive voice).
    void AddVoice(AudioVoice* voice);
    void RemoveVoice(AudioVoice* voice);

    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    uint8_t active = 0;
    float referenceDistance = 100.0f;
    float maxDistance = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    int32_t listenerMask = 1;
    std::vector<AudioVoice*> voices;
};

struct AudioListener {
    AudioListener();
    static void* operator new(size_t size);
    static void operator delete(void* p);
    void SetGain(float value);
    float GetGain() const { return gain; }
    // Hands position, velocity and orientation to the mixer.
    void Apply() const;

    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float atX = 0, atY = 0, atZ = -1;
    float upX = 0, upY = 0, upZ = 1;
    float gain = 1.0f;
};

// One recording from a capture device: 16-bit mono at 16,000 Hz.
struct AudioRecorder {
    static void* operator new(size_t size);
    static void operator delete(void* p);

    int32_t sampleRate = 16000;
    int32_t format = 0x1101;        // mono 16-bit
    char* deviceName = nullptr;     // owned
    uint8_t recording = 0;
    ALCdevice_struct* device = nullptr;
};

// The engine's process-wide state (one instance; Audio_ResetState brings it
// back to its start values, the voice id counter included).
struct AudioEngineState {
    bool engineSwitch = false;
    std::vector<AudioSoundData*> sounds;
    std::vector<char*> names;
    std::vector<AudioSoundData*> bufferSounds, queues, streams;
    std::vector<AudioVoice*> voices;
    std::vector<uint32_t> sources;
    int32_t channelCount = kAudioDefaultChannels;
    int32_t voiceLimit = kAudioDefaultChannels - 1;
    int32_t nextVoiceId = kAudioFirstVoiceId + 1;
    int32_t defaultListenerMask = 1;
    float plainMaxDistance = kAudioPlainMaxDistance;
    uint32_t falloffModel = 0;
    AudioListener* listener = nullptr;
    std::vector<AudioEmitter*> emitters;
    int64_t tickTime = 0;
    std::vector<AudioRecorder*> recorders;  // null: a free slot
    std::vector<char*> recorderNames;       // the capture devices of the last enumeration
};
AudioEngineState& Audio_State();
// Frees every record, voice, emitter and the listener and starts over (tests
// and a restart of the game); touches no mixer object, but closes the
// capture devices of recorders still open.
void Audio_ResetState();
