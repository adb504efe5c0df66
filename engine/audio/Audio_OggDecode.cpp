#include "audio/Audio_OggDecode.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "audio/Audio_Main.h"
#include "audio/mixer/Mixer.h"
#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_String.h"

// ---------------------------------------------------------------- memory callbacks

size_t OggMemory_Read(void* destination, size_t size, size_t count, void* memory)
{
    auto* m = static_cast<OggMemory*>(memory);
    const int64_t left = m->size - m->position;
    if (left <= 0 || size == 0 || count == 0) return 0;
    const uint64_t wanted = uint64_t(size) * uint64_t(count);
    const size_t n = size_t(wanted < uint64_t(left) ? wanted : uint64_t(left));
    memcpy(destination, m->data + m->position, n);
    m->position += int64_t(n);
    return n;
}

int OggMemory_Seek(void* memory, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<OggMemory*>(memory);
    int64_t target = 0;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = m->position + offset; break;
    case SEEK_END: target = m->size - offset; break;
    default: return -1;
    }
    if (target < 0) return -1;
    if (target > m->size) {
        m->position = m->size;
        return -1;
    }
    m->position = target;
    return 0;
}

int OggMemory_Close(void*) { return 0; }

long OggMemory_Tell(void* memory) { return long(static_cast<OggMemory*>(memory)->position); }

int Ogg_OpenMemory(OggMemory* memory, OggVorbis_File* decoder)
{
    memory->position = 0;
    const ov_callbacks callbacks = {OggMemory_Read, OggMemory_Seek, OggMemory_Close, OggMemory_Tell};
    return ov_open_callbacks(memory, decoder, nullptr, 0, callbacks);
}

// ---------------------------------------------------------------- worker errors

void OggWorker::ReportError(const char* format, ...)
{
    char line[256];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    MutexLock hold(lock);
    const size_t used = strlen(errorText);
    snprintf(errorText + used, kErrorBytes - used, "%s", line);
    hasError = true;
}

void OggWorker::PrintErrors(int32_t index)
{
    char text[kErrorBytes];
    {
        MutexLock hold(lock);
        if (!hasError) return;
        memcpy(text, errorText, kErrorBytes);
        errorText[0] = 0;
        hasError = false;
    }
    g_DebugConsole->Output("(%d): %s", index, text);
}

// ---------------------------------------------------------------- files

bool Ogg_OpenFile(const char* path, OggVorbis_File* decoder, OggWorker* reporter)
{
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file) {
        if (reporter) reporter->ReportError("Could not open Ogg file %s\n", path ? path : "");
        return false;
    }
    const int result = ov_open(file, decoder, nullptr, 0);
    if (result != 0) {
        // The decoder owns the file only once it has opened it.
        fclose(file);
        if (reporter) reporter->ReportError("ov_open error %d\n", result);
        return false;
    }
    return true;
}

const char* Ogg_ResolvePath(AudioSoundData* sound)
{
    if (!sound) return nullptr;
    if (sound->resolvedPath) return sound->resolvedPath;
    if (!sound->fileName) return nullptr;
    // Names come with either separator; the file system takes '/'.
    std::string name = sound->fileName;
    for (char& c : name)
        if (c == '\\') c = '/';
    if (!LoadSave_BundleFileExists(name.c_str())) return nullptr;
    const std::string full = LoadSave_BundleName(name.c_str());
    if (full.empty()) return nullptr;
    sound->resolvedPath = String_Duplicate(full.c_str());
    return sound->resolvedPath;
}

// ---------------------------------------------------------------- whole sounds

namespace {
// ov_read's 16-bit sample of the decoder's fixed-point one.
inline int16_t ToSample16(ogg_int32_t v)
{
    const ogg_int32_t x = v >> 9;
    return int16_t(x > 32767 ? 32767 : x < -32768 ? -32768 : x);
}

// `frames` frames of the decoder's channels, interleaved as ov_read packs
// them; stereo and mono four frames at a time (the saturating pack is the
// same clip).
void PackSamples(ogg_int32_t* const* pcm, int32_t channels, int64_t frames, int16_t* out)
{
    int64_t j = 0;
#if defined(__SSE2__)
    if (channels == 2) {
        for (; j + 4 <= frames; j += 4) {
            const __m128i l = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pcm[0] + j)), 9);
            const __m128i r = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pcm[1] + j)), 9);
            const __m128i l16 = _mm_packs_epi32(l, l);
            const __m128i r16 = _mm_packs_epi32(r, r);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j), _mm_unpacklo_epi16(l16, r16));
        }
    } else if (channels == 1) {
        for (; j + 8 <= frames; j += 8) {
            const __m128i a = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pcm[0] + j)), 9);
            const __m128i b = _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pcm[0] + j + 4)), 9);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packs_epi32(a, b));
        }
    }
#endif
    for (; j < frames; ++j)
        for (int32_t c = 0; c < channels; ++c) out[j * channels + c] = ToSample16(pcm[c][j]);
}

// ov_read into out (up to `bytes`): the decoder's answer, the same bytes.
// ov_read converts a sample at a time; here it is asked for one frame, which
// makes it take in the next packet, and the rest of the packet's frames are
// packed here and handed back to the decoder as ov_read would.
long ReadPacked(OggVorbis_File* decoder, char* out, int bytes, int* bitstream)
{
    const vorbis_info* info = ov_info(decoder, -1);
    const int32_t before = info ? info->channels : 0;
    if (before <= 0 || bytes < 4 * before) return ov_read(decoder, out, bytes, bitstream);
    const long got = ov_read(decoder, out, 2 * before, bitstream);
    if (got < 0) return got;
    // Nothing: the end, or a packet of a next link with more channels than
    // one frame of the last had room for; ov_read answers either.
    if (got == 0) return ov_read(decoder, out, bytes, bitstream);
    // The packet's link may have another channel count than the last.
    info = ov_info(decoder, -1);
    const int32_t channels = info ? info->channels : 0;
    if (channels <= 0) return got;
    const int64_t frameBytes = 2 * int64_t(channels);
    ogg_int32_t** pcm = nullptr;
    int64_t frames = vorbis_synthesis_pcmout(&decoder->vd, &pcm);
    const int64_t room = (bytes - got) / frameBytes;
    if (frames > room) frames = room;
    if (frames <= 0) return got;
    PackSamples(pcm, channels, frames, reinterpret_cast<int16_t*>(out + got));
    vorbis_synthesis_read(&decoder->vd, int(frames));
    decoder->pcm_offset += frames;
    return got + long(frames * frameBytes);
}
}  // namespace

const char* Ogg_SoundName(const AudioSoundData* sound)
{
    const AudioEngineState& s = Audio_State();
    for (size_t i = 0; i < s.sounds.size() && i < s.names.size(); ++i)
        if (s.sounds[i] == sound && s.names[i]) return s.names[i];
    return sound->fileName ? sound->fileName : "";
}

uint32_t DecompressOgg(AudioSoundData* sound)
{
    if (!sound || !sound->compressedData) return 0;
    const char* name = Ogg_SoundName(sound);
    g_DebugConsole->Output("Decoding ogg %s ...\n", name);
    OggMemory memory{sound->compressedData, sound->compressedSize, 0};
    OggVorbis_File decoder;
    const int opened = Ogg_OpenMemory(&memory, &decoder);
    if (opened != 0) {
        g_DebugConsole->Output("Error %d opening ogg stream for %s\n", opened, name);
        return 0;
    }
    const vorbis_info* info = ov_info(&decoder, -1);
    const int32_t channels = info ? info->channels : 1;
    const int32_t rate = info ? int32_t(info->rate) : 0;
    const int32_t format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const int64_t total = ov_pcm_total(&decoder, -1);
    const int64_t size = (total > 0 ? total : 0) * (channels == 1 ? 2 : 4);
    // The mixer takes 32-bit sizes: anything longer cannot become a buffer.
    // Not cleared: the buffer is given only the bytes the decoder wrote.
    char* memoryOut = size > 0 && size <= INT32_MAX ? static_cast<char*>(LX_ALLOC_NOCLEAR(size_t(size))) : nullptr;
    if (!memoryOut) {
        g_DebugConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", int32_t(size), name);
        ov_clear(&decoder);
        return 0;
    }
    int64_t decoded = 0;
    int bitstream = 0;
    while (decoded < size) {
        const int want = int(size - decoded < 1 << 30 ? size - decoded : 1 << 30);
        const long got = ReadPacked(&decoder, memoryOut + decoded, want, &bitstream);
        if (got == 0) break;
        if (got < 0) {
            g_DebugConsole->Output("ov_read error: %d\n", int(got));
            break;
        }
        decoded += got;
    }
    if (decoded != size)
        g_DebugConsole->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", int32_t(decoded),
                               int32_t(size));
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, memoryOut, int32_t(decoded), rate);
    if (Audio_CheckError("DecompressOgg: alBufferData") != 0 && buffer != 0 && !Mixer_IsBuffer(buffer)) buffer = 0;
    ov_clear(&decoder);
    if (buffer == 0) LX_FREE(memoryOut);
    return buffer;
}

void Ogg_ReadStreamInfo(AudioSoundData* sound)
{
    if (!sound) return;
    OggVorbis_File decoder;
    OggMemory memory{sound->compressedData, sound->compressedSize, 0};
    if (sound->streamedFromFile) {
        const char* path = Ogg_ResolvePath(sound);
        if (!path) {
            std::string name = sound->fileName ? sound->fileName : "";
            g_DebugConsole->Output("can't find file for %s at %s\n", Ogg_SoundName(sound),
                                   LoadSave_BundleName(name.c_str()).c_str());
            return;
        }
        if (!Ogg_OpenFile(path, &decoder, nullptr)) return;
    } else {
        if (!sound->compressedData || Ogg_OpenMemory(&memory, &decoder) != 0) return;
    }
    const vorbis_info* info = ov_info(&decoder, -1);
    const int64_t total = ov_pcm_total(&decoder, -1);
    if (info) {
        sound->sampleRate = int32_t(info->rate);
        sound->channels = info->channels;
    }
    sound->totalFrames = total > 0 ? total : 0;
    sound->length = total > 0 && sound->sampleRate > 0 ? float(double(total) / sound->sampleRate) : 0.0f;
    ov_clear(&decoder);
}
