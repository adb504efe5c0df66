// The legacy device, its slots, playing by name and the per-frame sound tick.
#include <cstring>
#include <cctype>

#include "audio/Audio_Group.h"
#include "audio/Audio_Main.h"
#include "audio/Audio_Wav.h"
#include "audio/Sound_MCI.h"
#include "audio/Sound_Main.h"
#include "audio/mixer/Mixer.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_String.h"
#include "runtime/Stream.h"

namespace {
LegacySoundState s_state;

int32_t DefaultFramesPerSecond() { return 30; }
SoundHooks DefaultHooks()
{
    SoundHooks h;
    h.framesPerSecond = DefaultFramesPerSecond;
    return h;
}
SoundHooks s_hooks = DefaultHooks();

bool Off() { return Audio_SwitchedOff(); }

bool SameIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return false;
    return *a == *b;
}

bool EndsWith(const char* name, const char* suffix)
{
    const size_t n = strlen(name), k = strlen(suffix);
    return n >= k && memcmp(name + n - k, suffix, k) == 0;
}

void DeleteHardware(HardwareSound* sound)
{
    if (!sound) return;
    for (uint32_t source : sound->sources) {
        Mixer_StopSource(source);
        Mixer_SetSourceInt(source, AL_BUFFER, 0);
    }
    Mixer_DeleteSources(4, sound->sources);
    Mixer_DeleteBuffers(1, &sound->buffer);
    SoundHardware_CheckError();
    delete sound;
}
}  // namespace

LegacySoundState& Sound_State() { return s_state; }

void Sound_SetHooks(const SoundHooks* hooks)
{
    s_hooks = hooks ? *hooks : DefaultHooks();
    if (!s_hooks.framesPerSecond) s_hooks.framesPerSecond = DefaultFramesPerSecond;
}

const SoundHooks& Sound_Hooks() { return s_hooks; }

void Sound_ResetState()
{
    Sound_ClearAll();
    for (HardwareSlot& slot : s_state.slots) DeleteHardware(slot.sound);
    s_state.slots.clear();
    delete s_state.hardware;
    s_state.hardware = nullptr;
    LX_FREE(s_state.musicReference);
    s_state.musicReference = nullptr;
    s_state.musicName[0] = 0;
    s_state.initialised = false;
    s_state.musicVolume = 1.0f;
    s_state.musicFadeStep = 0.0f;
    s_state.musicFadeFrames = 0;
    s_state.preparingFileName = nullptr;
}

void* HardwareSound::operator new(size_t size) { return LX_ALLOC(size); }
void HardwareSound::operator delete(void* p) { LX_FREE(p); }
void* SoundHardware::operator new(size_t size) { return LX_ALLOC(size); }
void SoundHardware::operator delete(void* p) { LX_FREE(p); }

void SoundHardware_CheckError()
{
    const int32_t code = Mixer_GetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output("AL Error : %08x(%d)\n", unsigned(code), code);
}

// ---------------------------------------------------------------- start-up and end

void SoundHardware_Create()
{
    // A game started again in the same process makes its device anew.
    delete s_state.hardware;
    s_state.hardware = new SoundHardware();
    s_state.hardware->Init();
    for (HardwareSlot& slot : s_state.slots) DeleteHardware(slot.sound);
    s_state.slots.clear();
    Audio_Init();
}

void SoundHardware::Init()
{
    if (Off()) return;
    MP3_Init();
    s_state.initialised = true;
    s_state.musicName[0] = 0;
    int argc = 0;
    char empty[1] = {0};
    char* argv[1] = {empty};
    Mixer_Startup(&argc, argv);
    SoundHardware_CheckError();
}

void SoundHardware::Quit()
{
    if (Off() || !s_state.initialised) return;
    Audio_Shutdown();
    // The hardware sounds' sources and buffers go with the mixer.
    for (HardwareSlot& slot : s_state.slots) {
        delete slot.sound;
        slot.sound = nullptr;
    }
    Mixer_Shutdown();
    MP3_Quit();
}

void Sound_Quit()
{
    if (s_state.hardware) s_state.hardware->Quit();
    // The audio group records are read from the data file whether or not
    // sound is on; with "-noaudio" the engine's shutdown above did not run.
    AudioGroup_Destroy();
}

// ---------------------------------------------------------------- slots

int32_t Sound_AllocSlot(int32_t kind)
{
    size_t i = 0;
    while (i < s_state.slots.size() && s_state.slots[i].used) ++i;
    if (i == s_state.slots.size()) s_state.slots.emplace_back();
    HardwareSlot& slot = s_state.slots[i];
    slot.used = 1;
    slot.kind = kind == 3 ? 1 : kind;
    slot.sound = nullptr;
    return int32_t(i);
}

int32_t Sound_LoadFromStream(CStream* stream, int32_t kind)
{
    const int32_t slot = Sound_AllocSlot(kind);
    if (s_state.hardware && stream)
        s_state.slots[size_t(slot)].sound =
            s_state.hardware->Load(stream->GetBuffer(), uint32_t(stream->GetSize()), slot);
    return slot;
}

int32_t Sound_LoadFromMemory(const uint8_t* block, int32_t kind)
{
    const int32_t slot = Sound_AllocSlot(kind);
    if (s_state.slots[size_t(slot)].kind != 1 && block && s_state.hardware) {
        uint32_t length = 0;
        memcpy(&length, block, 4);
        s_state.slots[size_t(slot)].sound = s_state.hardware->Load(block + 4, length, slot);
    }
    return slot;
}

// Slot numbers are never reused: a sound prepared again takes a new one.
void Sound_FreeSlot(int32_t) {}

void Sound_DropHardware(int32_t slot)
{
    if (slot < 0 || slot >= int32_t(s_state.slots.size())) return;
    DeleteHardware(s_state.slots[size_t(slot)].sound);
    s_state.slots[size_t(slot)].sound = nullptr;
}

// ---------------------------------------------------------------- device

HardwareSound* SoundHardware::Load(const uint8_t* data, uint32_t size, int32_t)
{
    if (Off()) return nullptr;
    const uint32_t buffer = Wav_LoadFromMemory(data, size);
    if (buffer == 0) {
        g_DebugConsole->Output("error on loading sfx\n");
        return nullptr;
    }
    const int32_t code = Mixer_GetError();
    if (code != AL_NO_ERROR) {
        g_DebugConsole->Output("AL error on load %08x(%d)\n", unsigned(code), code);
        return nullptr;
    }
    HardwareSound* sound = new HardwareSound();
    sound->buffer = buffer;
    Mixer_GenSources(4, sound->sources);
    SoundHardware_CheckError();
    for (uint32_t source : sound->sources) {
        Mixer_SetSourceInt(source, AL_BUFFER, int32_t(buffer));
        SoundHardware_CheckError();
        Mixer_SetBufferName(buffer, s_state.preparingFileName);
        SoundHardware_CheckError();
    }
    return sound;
}

void SoundHardware::Play(HardwareSound* sound, bool loop)
{
    if (!sound || Off()) return;
    const uint32_t source = sound->sources[sound->nextSource];
    sound->nextSource = (sound->nextSource + 1) % 4;
    Mixer_SetSourceFloat(source, AL_GAIN, sound->volume * masterVolume);
    SoundHardware_CheckError();
    Mixer_SetSourceInt(source, AL_LOOPING, loop ? 1 : 0);
    SoundHardware_CheckError();
    Mixer_PlaySource(source);
    SoundHardware_CheckError();
}

bool SoundHardware::Playing(HardwareSound* sound)
{
    if (!sound || Off()) return false;
    for (uint32_t source : sound->sources) {
        int32_t state = 0;
        Mixer_GetSourceInt(source, AL_SOURCE_STATE, &state);
        SoundHardware_CheckError();
        if (state == AL_PLAYING) return true;
    }
    return false;
}

void SoundHardware::Stop(HardwareSound* sound)
{
    if (!sound) return;
    for (uint32_t source : sound->sources) {
        Mixer_StopSource(source);
        SoundHardware_CheckError();
    }
}

void SoundHardware::SetVolume(HardwareSound* target, bool music, float volume, int32_t milliseconds)
{
    if (Off() || (!music && !target)) return;
    int32_t fps = s_hooks.framesPerSecond();
    // A room speed of 0 would divide by zero: it counts as 1.
    if (fps < 1) fps = 1;
    int32_t perFrame = 1000 / fps;
    if (perFrame < 1) perFrame = 1;
    int32_t frames = milliseconds / perFrame;
    if (frames < 1) frames = 1;
    if (music) {
        s_state.musicFadeFrames = frames;
        s_state.musicFadeStep = (volume - s_state.musicVolume) / float(frames);
        return;
    }
    target->fadeFrames = frames;
    target->fadeStep = (volume - target->volume) / float(frames);
}

void SoundHardware::PlayMP3(const char* name, bool loop)
{
    if (Off() || !name) return;
    if (s_state.musicName[0]) StopMusic();
    if (strlen(name) >= size_t(kMusicNameSize)) {
        g_DebugConsole->Output("music name too long: %.40s...\n", name);
        return;
    }
    strcpy(s_state.musicName, name);
    MP3_Play(s_state.musicName, loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop)
{
    if (Off() || !name) return;
    if (s_state.musicName[0]) StopMusic();
    // A MIDI name plays the MP3 of its stem: "theme.mid" and "theme.midi"
    // both open "theme.mp3".
    const size_t n = strlen(name);
    const size_t stem = EndsWith(name, ".midi") ? n - 4 : n >= 3 ? n - 3 : 0;
    if (stem + 3 >= size_t(kMusicNameSize)) {
        g_DebugConsole->Output("music name too long: %.40s...\n", name);
        return;
    }
    memcpy(s_state.musicName, name, stem);
    memcpy(s_state.musicName + stem, "mp3", 4);
    MP3_Play(s_state.musicName, loop);
}

bool SoundHardware::PlayingMP3()
{
    if (Off()) return false;
    char reply[256];
    if (!MP3_QueryMode(reply, sizeof reply)) {
        g_DebugConsole->Output("error getting mp3 status - %s\n", reply);
        return false;
    }
    return SameIgnoringCase(reply, "playing");
}

void SoundHardware::StopMusic()
{
    if (Off()) return;
    s_state.musicName[0] = 0;
    MP3_Stop();
}

void SoundHardware::Tick()
{
    if (Off()) return;
    Audio_CheckError("SoundHardware::Tick");
    MP3_Tick();
    for (HardwareSlot& slot : s_state.slots) {
        HardwareSound* sound = slot.sound;
        if (!slot.used || !sound || sound->fadeFrames <= 0) continue;
        sound->volume += sound->fadeStep;
        if (sound->volume < 0.0f) sound->volume = 0.0f;
        if (sound->volume > 1.0f) sound->volume = 1.0f;
        --sound->fadeFrames;
        for (uint32_t source : sound->sources) {
            int32_t state = 0;
            Mixer_GetSourceInt(source, AL_SOURCE_STATE, &state);
            SoundHardware_CheckError();
            if (state != AL_PLAYING) continue;
            Mixer_SetSourceFloat(source, AL_GAIN, masterVolume * sound->volume);
            SoundHardware_CheckError();
        }
    }
    if (s_state.musicFadeFrames > 0) {
        --s_state.musicFadeFrames;
        s_state.musicVolume += s_state.musicFadeStep;
        MP3_SetVolume(s_state.musicVolume);
    }
}

void SoundTick()
{
    if (Off()) return;
    if (s_state.hardware) s_state.hardware->Tick();
    Audio_Tick();
}

// ---------------------------------------------------------------- playing by name

namespace {
HardwareSound* SlotSound(int32_t slot)
{
    return slot >= 0 && slot < int32_t(s_state.slots.size()) ? s_state.slots[size_t(slot)].sound : nullptr;
}

bool SlotInList(int32_t slot) { return slot >= 0 && slot < int32_t(s_state.slots.size()); }

void SetMusicReference(const char* name)
{
    LX_FREE(s_state.musicReference);
    s_state.musicReference = String_Duplicate(name);
}

bool IsMusicReference(const char* name)
{
    return name && s_state.musicReference && strcmp(name, s_state.musicReference) == 0;
}
}  // namespace

void Sound_Play(const char* name, int32_t slot, bool loop)
{
    if (Off() || !s_state.hardware) return;
    SoundHardware& hw = *s_state.hardware;
    if (name && EndsWith(name, ".mp3")) {
        SetMusicReference(name);
        hw.PlayMP3(name, loop);
    } else if (name && (EndsWith(name, ".mid") || EndsWith(name, ".midi"))) {
        SetMusicReference(name);
        hw.PlayMIDI(name, loop);
    } else if (SlotInList(slot)) {
        hw.Play(SlotSound(slot), loop);
    }
}

bool Sound_IsPlaying(const char* name, int32_t slot)
{
    if (Off() || !s_state.hardware) return false;
    if (IsMusicReference(name)) return s_state.hardware->PlayingMP3();
    return SlotInList(slot) && s_state.hardware->Playing(SlotSound(slot));
}

void Sound_Stop(const char* name, int32_t slot)
{
    if (Off() || !s_state.hardware) return;
    if (IsMusicReference(name)) {
        s_state.hardware->StopMusic();
        LX_FREE(s_state.musicReference);
        s_state.musicReference = nullptr;
        return;
    }
    if (SlotInList(slot)) s_state.hardware->Stop(SlotSound(slot));
}

void Sound_StopAll()
{
    if (Off() || !s_state.hardware) return;
    for (HardwareSlot& slot : s_state.slots) s_state.hardware->Stop(slot.sound);
    s_state.hardware->StopMusic();
}

void Sound_SetVolume(int32_t slot, double volume, int32_t milliseconds)
{
    if (Off() || !SlotInList(slot) || !s_state.hardware) return;
    const HardwareSlot& s = s_state.slots[size_t(slot)];
    s_state.hardware->SetVolume(s.sound, s.kind == 1, float(volume), milliseconds);
}

void Sound_SetMasterVolume(float volume)
{
    if (s_state.hardware) s_state.hardware->SetMasterVolume(volume);
}

// The mixer has no effects, panning of legacy sounds, tempo or search folders.
void Sound_SetEffect(int32_t, int32_t) {}
void Sound_SetPan(int32_t, double) {}
void Sound_SetBackgroundTempo(double) {}
void Sound_SetSearchDirectory(const char*) {}
