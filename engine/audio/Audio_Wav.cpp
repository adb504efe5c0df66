#include "audio/Audio_Wav.h"

#include <cstring>

#include "audio/mixer/Mixer.h"

namespace {
constexpr uint32_t kRiff = 0x46464952;  // "RIFF"
constexpr uint32_t kWave = 0x45564157;  // "WAVE"
constexpr uint32_t kFmt = 0x20746D66;   // "fmt "
constexpr uint32_t kData = 0x61746164;  // "data"

// A cursor over the image: every read and skip must fit the bytes left.
struct WavReader {
    const uint8_t* at;
    uint32_t left;

    bool Skip(uint32_t n)
    {
        if (n > left) return false;
        at += n;
        left -= n;
        return true;
    }
    bool Read32(uint32_t* out)
    {
        if (left < 4) return false;
        memcpy(out, at, 4);
        return Skip(4);
    }
    bool Read16(uint16_t* out)
    {
        if (left < 2) return false;
        memcpy(out, at, 2);
        return Skip(2);
    }
};
}  // namespace

uint32_t Wav_LoadFromMemory(const uint8_t* bytes, uint32_t length)
{
    if (!bytes || length < 4) return 0;
    WavReader r{bytes, length};
    uint32_t word = 0, riffSize = 0;
    if (!r.Read32(&word) || word != kRiff) return 0;
    if (!r.Read32(&riffSize) || !r.Read32(&word) || word != kWave) return 0;
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    while (r.left >= 4) {
        uint32_t id = 0, size = 0;
        if (!r.Read32(&id) || !r.Read32(&size)) return 0;
        if (id == kFmt) {
            uint16_t tag = 0;
            if (size < 16) return 0;
            if (!r.Read16(&tag) || !r.Read16(&channels) || !r.Read32(&rate) || !r.Skip(4) || !r.Skip(2) ||
                !r.Read16(&bits) || !r.Skip(size - 16))
                return 0;
            // Only plain samples, at a rate the mixer's signed rate holds.
            if (tag != 1 || rate == 0 || rate > uint32_t(INT32_MAX)) return 0;
            haveFormat = true;
        } else if (id == kData) {
            if (!haveFormat || size > r.left) return 0;
            return Wav_CreateBuffer(r.at, size, channels, bits, int32_t(rate));
        } else if (!r.Skip(size)) {
            return 0;
        }
        if ((size & 1) && !r.Skip(1)) return 0;
    }
    return 0;
}

uint32_t Wav_CreateBuffer(const uint8_t* data, uint32_t byteCount, int32_t channels, int32_t bitsPerSample,
                          int32_t sampleRate)
{
    int32_t format = 0;
    if (channels == 1) format = AL_FORMAT_MONO16;
    else if (channels == 2) format = AL_FORMAT_STEREO16;
    else return 0;
    if (bitsPerSample == 8) format -= 1;
    else if (bitsPerSample != 16) return 0;
    if (byteCount > 0x7FFFFFFFu) return 0;
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    if (Mixer_GetError() != AL_NO_ERROR || buffer == 0) return 0;
    alBufferData(buffer, format, data, int32_t(byteCount), sampleRate);
    if (Mixer_GetError() != AL_NO_ERROR) {
        Mixer_DeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}
