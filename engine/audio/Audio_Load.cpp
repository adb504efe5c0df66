#include "audio/Audio_Load.h"

#include <cstring>

#include "audio/Audio_Group.h"
#include "audio/Audio_Main.h"
#include "audio/Audio_Ogg.h"
#include "audio/Audio_OggDecode.h"
#include "audio/Audio_Wav.h"
#include "audio/mixer/Mixer.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_String.h"

namespace {
constexpr uint32_t kSondEntryBytes = 36;

WadChunk ChunkOf(const char* tag, const uint8_t* content, uint32_t length)
{
    WadChunk c{};
    for (int i = 0; i < 4; ++i) c.tag[i] = tag[i];
    c.offset = uint32_t(content - g_WadBase);
    c.length = length;
    c.content = content;
    return c;
}

// The chunk lies inside the loaded file and holds its count and offsets.
bool CheckTable(const char* tag, const uint8_t* content, uint32_t length, uint32_t* count)
{
    const uint64_t at = content && content >= g_WadBase ? uint64_t(content - g_WadBase) : 0;
    if (!content || content < g_WadBase || !Wad_Holds(at, length))
        return Loader_Fail(tag, at, "the chunk is not inside the file");
    if (length < 4) return Loader_Fail(tag, at, "the chunk has no entry count");
    *count = Wad_Read32(content);
    if (*count > (length - 4) / 4)
        return Loader_Fail(tag, at, "%u entry offsets do not fit a chunk of %u bytes", *count, length);
    return true;
}
}  // namespace

bool AudioSoundData::Load(const uint8_t* entry, const char* fileNameText)
{
    fileName = fileNameText ? String_Duplicate(fileNameText) : nullptr;
    float volume = 1.0f;
    memcpy(&volume, entry + 20, 4);
    gain = volume;
    pitch = 1.0f;
    audioIndex = int32_t(Wad_Read32(entry + 32));
    fadeStartGain = fadeTargetGain = 0.0f;
    fadeStartTime = fadeEndTime = 0;
    data = nullptr;
    mixerBuffer = 0;
    length = -1.0f;
    sampleRate = 0;
    channels = 1;
    startPosition = 0.0f;
    group = int32_t(Wad_Read32(entry + 28));
    const AudioSoundKind kind = AudioSoundKind_FromFlags(int32_t(Wad_Read32(entry + 4)));
    streamedFromFile = kind.streamedFromFile;
    streamed = kind.streamed;
    decompressAtLoad = kind.decompressAtLoad;
    compressedData = nullptr;
    compressedSize = 0;
    resolvedPath = nullptr;
    return true;
}

bool Audio_Load(const uint8_t* content, uint32_t length)
{
    g_QuietConsole->Output("Audio_Load()\n");
    uint32_t n = 0;
    if (!CheckTable("SOND", content, length, &n)) return false;
    const WadChunk c = ChunkOf("SOND", content, length);
    AudioEngineState& s = Audio_State();
    for (AudioSoundData* r : s.sounds) delete r;
    s.sounds.assign(n, nullptr);
    s.names.resize(n, nullptr);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t field = 4 + 4ull * i;
        const uint32_t offset = Wad_Read32(content + field);
        LX_FREE(s.names[i]);
        s.names[i] = nullptr;
        if (offset == 0) continue;
        uint8_t* entry = nullptr;
        const char* name = nullptr;
        const char* file = nullptr;
        if (!Wad_Record(c, field, offset, kSondEntryBytes, &entry)) return false;
        if (!Wad_Text(c, field, Wad_Read32(entry), &name) || !Wad_Text(c, field, Wad_Read32(entry + 12), &file))
            return false;
        AudioSoundData* r = new AudioSoundData();
        r->Load(entry, file);
        s.sounds[i] = r;
        s.names[i] = String_Duplicate(name ? name : "");
    }
    return true;
}

bool Audio_CheckAudoTable(const uint8_t* content, uint32_t length, const uint8_t* image, size_t imageSize,
                          uint32_t* count)
{
    const uint64_t at = content && content >= image ? uint64_t(content - image) : 0;
    if (!content || !image || content < image || at > imageSize || length > imageSize - at)
        return Loader_Fail("AUDO", at, "the chunk is not inside the file");
    if (length < 4) return Loader_Fail("AUDO", at, "the chunk has no entry count");
    const uint32_t n = Wad_Read32(content);
    if (n > (length - 4) / 4)
        return Loader_Fail("AUDO", at, "%u entry offsets do not fit a chunk of %u bytes", n, length);
    // Every entry must hold its length word and its bytes inside the image,
    // since the samples are played from it in place.
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = Wad_Read32(content + 4 + 4ull * i);
        if (offset == 0) continue;
        if (uint64_t(offset) + 4 > imageSize)
            return Loader_Fail("AUDO", at + 4 + 4ull * i, "entry %u at %u is outside the file", i, offset);
        const uint32_t bytes = Wad_Read32(image + offset);
        if (uint64_t(offset) + 4 + bytes > imageSize)
            return Loader_Fail("AUDO", at + 4 + 4ull * i, "entry %u at %u holds %u bytes past the end of the file",
                               i, offset, bytes);
    }
    *count = n;
    return true;
}

bool Audio_WAVs(const uint8_t* content, uint32_t length, const uint8_t* image, size_t imageSize, int32_t group)
{
    g_QuietConsole->Output("Audio_WAVs()\n");
    uint32_t n = 0;
    if (!Audio_CheckAudoTable(content, length, image, imageSize, &n)) return false;
    const bool noGroups = AudioGroup_Count() == 0;
    for (AudioSoundData* r : Audio_State().sounds) {
        if (!r) continue;
        if (noGroups) r->group = 0;
        if (r->group != group) continue;
        r->data = nullptr;
        if (r->audioIndex < 0 || uint32_t(r->audioIndex) >= n) continue;
        const uint32_t offset = Wad_Read32(content + 4 + 4ull * uint32_t(r->audioIndex));
        if (offset != 0) r->data = image + offset;
    }
    return true;
}

void Audio_PrepareSoundData(AudioSoundData* r, int32_t group)
{
    if (Audio_SwitchedOff() || !r || !r->data) return;
    if (AudioGroup_Count() == 0) r->group = 0;
    else if (r->group != group) return;
    const uint32_t bytes = Wad_Read32(r->data);
    const uint8_t* body = r->data + 4;
    if (r->streamedFromFile) {
        LX_FREE(r->resolvedPath);
        r->resolvedPath = nullptr;
    } else if (r->decompressAtLoad) {
        r->compressedData = body;
        r->compressedSize = int32_t(bytes);
        const uint32_t buffer = DecompressOgg(r);
        r->mixerBuffer = int32_t(buffer);
        if (buffer) Mixer_SetBufferOwnsData(buffer);
    } else if (r->streamed) {
        r->compressedData = body;
        r->compressedSize = int32_t(bytes);
    } else {
        const uint32_t buffer = Wav_LoadFromMemory(body, bytes);
        if (Mixer_GetError() == AL_NO_ERROR && buffer != 0) r->mixerBuffer = int32_t(buffer);
    }
}

void Audio_PrepareSounds()
{
    AudioGroup_BuildSoundLists();
    for (AudioSoundData* r : Audio_State().sounds) Audio_PrepareSoundData(r, 0);
}
