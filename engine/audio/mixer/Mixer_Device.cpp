#include "audio/mixer/Mixer_Device.h"

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_DeviceNull.h"
#include "audio/mixer/Mixer_DeviceSDL.h"
#include "audio/mixer/Mixer_Layout.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Thread.h"

ALCdevice_struct::ALCdevice_struct() = default;

ALCdevice_struct::~ALCdevice_struct() { delete thread; }

void* ALCdevice_struct::operator new(size_t size) { return LX_ALLOC(size); }
void ALCdevice_struct::operator delete(void* p) { LX_FREE(p); }

// A device does nothing it was not made for.
void ALCdevice_struct::Open(const char*) {}
void ALCdevice_struct::Stop() {}
void ALCdevice_struct::Start() {}
void ALCdevice_struct::StartThread() {}
void ALCdevice_struct::StopThread() {}
void ALCdevice_struct::OpenCapture(int32_t, int32_t) {}
void ALCdevice_struct::CloseCapture() {}
void ALCdevice_struct::StartCapture() {}
void ALCdevice_struct::StopCapture() {}
void ALCdevice_struct::CaptureSamples(void*, int32_t) {}
int32_t ALCdevice_struct::AvailableSamples() { return 0; }

namespace {
// Each step is checked through the error word, which the check also clears.
bool StartChecked(ALCdevice_struct* device)
{
    device->Open("null");
    if (Mixer_GetError() != AL_NO_ERROR) return false;
    Mixer_SetupSpeakerLayout(device);
    if (Mixer_GetError() != AL_NO_ERROR) return false;
    device->Start();
    if (Mixer_GetError() != AL_NO_ERROR) return false;
    device->StartThread();
    return Mixer_GetError() == AL_NO_ERROR;
}
}  // namespace

ALCdevice_struct* Mixer_OpenDevice()
{
    ALCdevice_struct* device = new ALCdevice_sdl();
    if (StartChecked(device)) return device;
    delete device;
    g_MainConsole->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
    ALCdevice_struct* silent = new ALCdevice_null();
    silent->Open("null");
    Mixer_SetupSpeakerLayout(silent);
    silent->Start();
    silent->StartThread();
    return silent;
}

bool Mixer_CloseDevice(ALCdevice_struct* device)
{
    if (!device) return false;
    device->StopThread();
    device->Stop();
    delete device;
    return true;
}
