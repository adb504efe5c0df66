#include "audio/Audio_Group.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/Audio_Load.h"
#include "audio/Audio_Main.h"
#include "gamedata/Loader_Wad.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Map.h"
#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/RValue_String.h"
#include "runtime/Thread.h"

namespace {

constexpr int32_t kUnloaded = 0, kLoading = 1, kLoaded = 2, kUnloading = 3;
const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

// One group of sounds kept in a file of its own.
struct AudioGroup {
    int32_t state = kUnloaded;
    int32_t index = 0;
    int32_t soundCount = 0;
    int32_t soundsListed = 0;
    int32_t soundsPrepared = 0;
    int32_t progress = 0;
    uint8_t* image = nullptr;
    size_t imageSize = 0;
    char* name = nullptr;
    Thread* thread = nullptr;
    std::vector<AudioSoundData*> sounds;
};

// Made once and never destroyed: a load that fails ends the process without
// the shutdown, and the records stay reachable until the process is gone.
std::vector<AudioGroup*>& g_groups = *new std::vector<AudioGroup*>;

AudioGroup* Get(int32_t index)
{
    return index >= 0 && size_t(index) < g_groups.size() ? g_groups[size_t(index)] : nullptr;
}

void SetState(AudioGroup* g, int32_t state)
{
    g->state = state;
    g_DebugConsole->Output("Audio group %d -> %s\n", g->index, kStateNames[state]);
}

void FreeRecord(AudioGroup* g)
{
    if (g->thread) {
        g->thread->Join();
        delete g->thread;
    }
    LX_FREE(g->image);
    LX_FREE(g->name);
    delete g;
}

// The group file's AUDO table and entries lie inside the file.
bool AudoFits(const uint8_t* image, size_t size)
{
    if (size < 20) return false;
    const uint32_t length = Wad_Read32(image + 12);
    if (length == 0 || memcmp(image + 8, "AUDO", 4) != 0 || length > size - 16) return false;
    const uint32_t n = Wad_Read32(image + 16);
    if (n > (length - 4) / 4) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = Wad_Read32(image + 20 + 4ull * i);
        if (offset == 0) continue;
        if (uint64_t(offset) + 4 > size) return false;
        if (uint64_t(offset) + 4 + Wad_Read32(image + offset) > size) return false;
    }
    return true;
}

// The load thread: prepares the group's sounds one by one.
int32_t LoadThreadMain(Thread* thread)
{
    auto* g = static_cast<AudioGroup*>(thread->m_userData);
    Audio_PrepareGroupSounds(g->index);
    return 0;
}

}  // namespace

bool AudioGroup_Load(const uint8_t* content, uint32_t length, const uint8_t* image, size_t imageSize)
{
    g_QuietConsole->Output("AudioGroup_Load()\n");
    AudioGroup_Destroy();
    if (!content || length < 4) return true;
    uint32_t n = Wad_Read32(content);
    if (n > (length - 4) / 4) n = (length - 4) / 4;
    for (uint32_t i = 0; i < n; ++i) {
        auto* g = new AudioGroup();
        g->index = int32_t(i);
        g_groups.push_back(g);
        const uint32_t entry = Wad_Read32(content + 4 + 4ull * i);
        if (entry == 0 || uint64_t(entry) + 4 > imageSize) continue;
        const uint32_t nameAt = Wad_Read32(image + entry);
        if (nameAt == 0 || nameAt >= imageSize || !memchr(image + nameAt, 0, imageSize - nameAt)) continue;
        g->name = String_Duplicate(reinterpret_cast<const char*>(image + nameAt));
    }
    return true;
}

int32_t AudioGroup_Count() { return int32_t(g_groups.size()); }

bool AudioGroup_IsLoaded(int32_t group)
{
    if (group == 0) return true;
    const AudioGroup* g = Get(group);
    return g && g->state == kLoaded;
}

void AudioGroup_BuildSoundLists()
{
    if (g_groups.empty()) return;
    const std::vector<AudioSoundData*>& sounds = Audio_State().sounds;
    for (AudioSoundData* r : sounds)
        if (AudioGroup* g = r ? Get(r->group) : nullptr) ++g->soundCount;
    for (AudioSoundData* r : sounds) {
        AudioGroup* g = r ? Get(r->group) : nullptr;
        if (!g || g->soundsListed >= g->soundCount) continue;
        g->sounds.push_back(r);
        ++g->soundsListed;
    }
}

void AudioGroup_SoundLoaded(int32_t group)
{
    AudioGroup* g = Get(group);
    if (!g) return;
    ++g->soundsPrepared;
    MutexLock hold(*g->thread->m_stopLock);
    g->progress = g->soundCount > 0 ? g->soundsPrepared * 100 / g->soundCount : 100;
}

void Audio_PrepareGroupSounds(int32_t group)
{
    AudioGroup* g = Get(group);
    if (!g) return;
    for (AudioSoundData* r : g->sounds) {
        Audio_PrepareSoundData(r, group);
        AudioGroup_SoundLoaded(group);
    }
}

bool AudioGroup_LoadGroup(int32_t group)
{
    AudioGroup* g = group == 0 ? nullptr : Get(group);
    if (!g || g->soundCount == 0 || g->state != kUnloaded) return false;
    char fileName[128];
    snprintf(fileName, sizeof fileName, "audiogroup%d.dat", group);
    size_t size = 0;
    uint8_t* image = LoadSave_ReadBundleFile(fileName, &size);
    if (!image) {
        g_DebugConsole->Output("Failed to load %s\n", fileName);
        return false;
    }
    if (!AudoFits(image, size)) {
        g_DebugConsole->Output("Format error loading %s\n", fileName);
        LX_FREE(image);
        return false;
    }
    g->image = image;
    g->imageSize = size;
    SetState(g, kLoading);
    g->soundsPrepared = 0;
    g->progress = 0;
    Audio_WAVs(image + 16, Wad_Read32(image + 12), image, size, group);
    if (!g->thread) g->thread = new Thread();
    if (!g->thread->Start(LoadThreadMain, g, "Audio group load thread", 1)) {
        // No thread: the sounds are prepared here instead, and the next tick
        // still finds the load finished.
        Audio_PrepareGroupSounds(group);
    }
    return true;
}

void AudioGroup_PostLoaded()
{
    for (size_t i = 1; i < g_groups.size(); ++i) {
        AudioGroup* g = g_groups[i];
        if (!g) continue;
        if (g->state == kUnloading) {
            if (!AudioGroup_IsSilent(g->index)) continue;
            for (AudioSoundData* r : g->sounds) {
                r->FreeBuffer();
                // They pointed into the image about to be freed.
                r->data = nullptr;
                r->compressedData = nullptr;
                r->compressedSize = 0;
            }
            LX_FREE(g->image);
            g->image = nullptr;
            g->imageSize = 0;
            SetState(g, kUnloaded);
        } else if (g->state == kLoading && g->thread && !g->thread->m_running) {
            SetState(g, kLoaded);
            g->thread->Join();
            const DsMapPair pairs[] = {{"type", 0.0, "audiogroup_load"}, {"group_id", double(g->index), nullptr}};
            Async_PostMapEvent(DsMap_CreateFromPairsEx(2, pairs), 72);
        }
    }
}

bool AudioGroup_Unload(int32_t group)
{
    AudioGroup* g = group == 0 ? nullptr : Get(group);
    if (!g || g->state != kLoaded) return false;
    SetState(g, kUnloading);
    AudioGroup_StopAll(group);
    return true;
}

bool AudioGroup_IsSilent(int32_t group)
{
    const AudioEngineState& s = Audio_State();
    for (const AudioVoice* v : s.voices) {
        if (!v || !v->active) continue;
        const AudioSoundData* r = Audio_GetSoundData(v->soundId);
        if (r && r->group == group && v->soundId < kAudioBufferSoundBase) return false;
    }
    return true;
}

int32_t AudioGroup_GetLoadProgress(int32_t group)
{
    if (group == 0) return 100;
    AudioGroup* g = Get(group);
    if (!g) return 0;
    if (g->state == kLoaded) return 100;
    if (g->state != kLoading || !g->thread) return 0;
    MutexLock hold(*g->thread->m_stopLock);
    return g->progress;
}

const char* AudioGroup_GetName(int32_t group)
{
    const AudioGroup* g = Get(group);
    return g && g->name ? g->name : "<undefined>";
}

void AudioGroup_StopAll(int32_t group)
{
    if (!Audio_Enabled()) return;
    for (AudioVoice* v : Audio_State().voices) {
        if (!v || !v->active || v->soundId >= kAudioBufferSoundBase) continue;
        const AudioSoundData* r = Audio_GetSoundData(v->soundId);
        if (r && r->group == group) Audio_StopVoice(v, false);
    }
}

void AudioGroup_SetGain(int32_t group, float gain, int32_t milliseconds)
{
    const std::vector<AudioSoundData*>& sounds = Audio_State().sounds;
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i] && sounds[i]->group == group) Audio_SoundSetGain(int32_t(i), gain, milliseconds);
}

void AudioGroup_Destroy()
{
    for (AudioGroup* g : g_groups)
        if (g) FreeRecord(g);
    g_groups.clear();
}
