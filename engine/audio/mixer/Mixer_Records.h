#pragma once
// The mixer's object model: the context with its listener, the sources and
// the buffers they play. Callers outside the mixer name sources and buffers
// by id (Mixer.h); these records are for the mixing code and its tests.
#include <cfloat>
#include <cstdint>

#include "audio/mixer/Mixer_Constants.h"
#include "runtime/Mutex.h"

struct ALCdevice_struct;

struct MixerListener {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
    float at[3] = {0.0f, 0.0f, -1.0f};
    float gain = 1.0f;
};

// What one mix block computed for a source: a gain per output position and
// the pitch factor of the doppler effect.
struct MixerGains {
    float gains[MIXER_CHANNEL_COUNT] = {};
    float dopplerRatio = 1.0f;
};

struct MixerBuffer {
    MixerBuffer* next = nullptr;       // the context's buffer list
    MixerBuffer* previous = nullptr;
    MixerBuffer* queueNext = nullptr;  // the queue of the one source that has it
    MixerBuffer* queuePrevious = nullptr;
    const uint8_t* data = nullptr;     // interleaved little-endian PCM
    uint32_t size = 0;                 // bytes
    int32_t format = 0;
    int32_t frequency = 0;             // frames per second
    uint32_t frameSize = 0;            // bytes per sample x channels
    uint32_t loopStart = 0;            // frame where looping resumes
    uint32_t frameCount = 0;
    uint32_t flags = 0;                // kBufferOwnsData
    uint32_t id = 0;
    char* name = nullptr;              // debug label

    static constexpr uint32_t kBufferOwnsData = 1;
};

struct MixerSource {
    MixerSource* next = nullptr;      // source list; also the free list
    MixerSource* previous = nullptr;
    MixerBuffer* queueHead = nullptr;
    MixerBuffer* queueTail = nullptr;
    uint32_t buffersQueued = 0;
    uint32_t buffersProcessed = 0;
    uint32_t listenerMask = 1;
    uint32_t id = 0;
    int32_t state = AL_INITIAL;
    uint8_t firstMix = 0;             // set by play, cleared by the first block
    uint8_t unpanned = 0;
    MixerGains previousGains;         // what the last block ended with
    int64_t startTime = 0;            // microseconds, the audio frame time at play
    uint32_t framesMixed = 0;         // of the last block; 0 means all of it
    // Playing when the block being made was mixed: the advance that follows
    // moves only these, so that a source started between the two (from
    // another thread) starts with the next block instead of losing this one.
    uint8_t inBlock = 0;
    float pitch = 1.0f;
    float mixedGain = 1.0f;           // the gain the last block used
    float gain = 1.0f;                // the gain the next block uses
    float coneOuterGain = 0.0f;
    float minGain = 0.0f;
    float maxGain = 1.0f;
    float coneInnerAngle = 360.0f;
    float coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f;
    float maxDistance = FLT_MAX;
    float rolloffFactor = 1.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    uint8_t relative = 0;
    uint8_t looping = 0;
    int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t playPosition = 0;        // frame in the current buffer
    uint32_t positionFraction = 0;    // 14-bit fraction of a frame
    float dopplerFactor = 1.0f;
    MixerBuffer* currentBuffer = nullptr;
    int32_t sourceType = AL_UNDETERMINED;
    float dopplerRatio = 1.0f;        // of the last block; 1 until mixed
};

struct MixerContext {
    int32_t lastError = AL_NO_ERROR;  // a copy of the mixer-wide error word
    int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;  // recorded only
    MixerListener listener;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    uint32_t playListenerMask = 1;
    Mutex lock{"ALC"};
    MixerSource* sourceHead = nullptr;
    MixerSource* sourceTail = nullptr;
    uint32_t nextSourceId = 1;
    MixerSource* freeSources = nullptr;
    MixerBuffer* bufferHead = nullptr;
    MixerBuffer* bufferTail = nullptr;
    uint32_t nextBufferId = 1;
    ALCdevice_struct* device = nullptr;
};

// Looks ups in a context; the caller holds its lock. Null when no record has
// the id (0 never names one).
MixerSource* Mixer_FindSource(MixerContext* context, uint32_t id);
MixerBuffer* Mixer_FindBuffer(MixerContext* context, uint32_t id);
// Frees a buffer record that is no longer linked anywhere: its owned data,
// its name, the record.
void Mixer_FreeBufferRecord(MixerBuffer* buffer);
