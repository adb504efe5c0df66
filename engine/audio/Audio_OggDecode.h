#pragma once
// Ogg Vorbis decoding over the integer decoder's file interface: sounds held
// in memory (read through our callbacks) or in files, whole-sound decoding
// into one mixer buffer, stream information, and the error text a worker
// thread keeps for the main thread to print.
#include <tremor/ivorbisfile.h>

#include <cstddef>
#include <cstdint>

#include "runtime/MemoryManager.h"  // LX_PRINTF
#include "runtime/Mutex.h"

struct AudioSoundData;

// A sound held in memory and the decoder's read position in it.
struct OggMemory {
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t position = 0;
};

// The decoder's callbacks over an OggMemory (the last argument of read, the
// first of the others).
size_t OggMemory_Read(void* destination, size_t size, size_t count, void* memory);
int OggMemory_Seek(void* memory, ogg_int64_t offset, int whence);
int OggMemory_Close(void* memory);
long OggMemory_Tell(void* memory);
// Opens the decoder over the memory from its start; the decoder's result.
int Ogg_OpenMemory(OggMemory* memory, OggVorbis_File* decoder);

// A worker thread's errors: never printed on the worker, appended here under
// the worker's lock and printed by the main thread at the next tick.
class OggWorker {
public:
    static constexpr size_t kErrorBytes = 2048;
    OggWorker() : lock("OggMutex") {}
    // Formats the line into 256 bytes and appends what fits.
    void ReportError(const char* format, ...) LX_PRINTF(2, 3);
    // Prints the pending text as "(%d): " + text on the debug console and
    // clears it.
    void PrintErrors(int32_t index);

    Mutex lock;
    char errorText[kErrorBytes] = {};
    bool hasError = false;
};

// Opens the UTF-8 path for decoding; failures go to the reporter when given.
bool Ogg_OpenFile(const char* path, OggVorbis_File* decoder, OggWorker* reporter);

// The full path of a sound streamed from a file beside the game: resolved once
// and kept on the record; null when the file is not there.
const char* Ogg_ResolvePath(AudioSoundData* sound);

// The sound's asset name (its file name when it is no asset).
const char* Ogg_SoundName(const AudioSoundData* sound);

// Decodes a sound whose compressed data is in memory into a new mixer buffer
// (the caller hands the memory to the buffer); 0 when it cannot.
uint32_t DecompressOgg(AudioSoundData* sound);
// Reads length, rate, channels and total frames into the record.
void Ogg_ReadStreamInfo(AudioSoundData* sound);
