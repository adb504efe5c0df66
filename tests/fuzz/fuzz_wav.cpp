// WAV reader: any bytes are either refused or give a mixer buffer whose
// samples lie inside them; a buffer is then played and mixed, so a walk that
// let the samples run past the input reads outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/Audio_Wav.h"
#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Device.h"
#include "audio/mixer/Mixer_Layout.h"
#include "audio/mixer/Mixer_Mix.h"
#include "audio/mixer/Mixer_Records.h"

namespace {
// A float stereo device without a thread; blocks are mixed here.
ALCdevice_struct* Device()
{
    static ALCdevice_struct* device = [] {
        auto* d = new ALCdevice_struct();
        d->format = AL_FORMAT_STEREO_FLOAT32;
        d->frequency = 48000;
        Mixer_SetupSpeakerLayout(d);
        Mixer_MakeContextCurrent(Mixer_CreateContext(d));
        return d;
    }();
    return device;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ALCdevice_struct* device = Device();
    if (size > 0xFFFFFFFFu) return 0;
    uint32_t buffer = Wav_LoadFromMemory(data, uint32_t(size));
    Mixer_GetError();
    if (buffer == 0) return 0;
    const MixerBuffer* b = Mixer_FindBuffer(Mixer_CurrentContext(), buffer);
    if (!b || b->data < data || b->data + b->size > data + size) __builtin_trap();
    uint32_t source = 0;
    Mixer_GenSources(1, &source);
    Mixer_SetSourceInt(source, AL_BUFFER, int32_t(buffer));
    Mixer_PlaySource(source);
    std::vector<float> out(512 * 2);
    Mixer_Mix(device, out.data(), 512);
    Mixer_AdvanceSources(device, 512);
    Mixer_StopSource(source);
    Mixer_SetSourceInt(source, AL_BUFFER, 0);
    Mixer_DeleteSources(1, &source);
    Mixer_DeleteBuffers(1, &buffer);
    Mixer_GetError();
    return 0;
}
