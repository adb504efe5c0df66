// Ogg decoding of any bytes: the whole-sound decoder either refuses them or
// gives a mixer buffer, and never reads outside the bytes it was handed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/Audio_OggDecode.h"
#include "audio/Audio_Records.h"
#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Device.h"
#include "audio/mixer/Mixer_Layout.h"
#include "runtime/Console.h"

namespace {
void Context()
{
    static bool made = [] {
        auto* d = new ALCdevice_struct();
        d->format = AL_FORMAT_STEREO_FLOAT32;
        d->frequency = 48000;
        Mixer_SetupSpeakerLayout(d);
        Mixer_MakeContextCurrent(Mixer_CreateContext(d));
        g_DebugConsole = g_QuietConsole;
        return true;
    }();
    (void)made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Context();
    if (size > 0x7FFFFFFF) return 0;
    // A copy of exactly the input's length, so a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    AudioSoundData sound;
    sound.compressedData = bytes.data();
    sound.compressedSize = int32_t(size);
    uint32_t buffer = DecompressOgg(&sound);
    if (buffer != 0) {
        Mixer_SetBufferOwnsData(buffer);
        Mixer_DeleteBuffers(1, &buffer);
    }
    Ogg_ReadStreamInfo(&sound);
    Mixer_GetError();
    return 0;
}
