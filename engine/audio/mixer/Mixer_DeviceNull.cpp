#include "audio/mixer/Mixer_DeviceNull.h"

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Mix.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/Thread.h"
#include "runtime/Timing.h"

namespace {
int32_t MixThread(Thread* thread)
{
    ALCdevice_null* device = static_cast<ALCdevice_null*>(thread->m_userData);
    device->BeginClock(Timing_NowMicroseconds());
    while (!thread->StopRequested())
        if (device->MixDue(Timing_NowMicroseconds()) == 0) Platform_Sleep(1);
    return 0;
}
}  // namespace

ALCdevice_null::ALCdevice_null() { thread = new Thread(); }

ALCdevice_null::~ALCdevice_null()
{
    thread->RequestStopAndJoin();
    LX_FREE(blockBuffer);
}

void ALCdevice_null::StartThread() { thread->Start(MixThread, this, "ALCdevice_null thread", 1); }

void ALCdevice_null::StopThread()
{
    thread->m_stopLock->Lock();
    thread->m_stop = true;
    thread->m_stopLock->Unlock();
}

void ALCdevice_null::BeginClock(int64_t now)
{
    if (!blockBuffer) {
        const size_t bytes = size_t(Mixer_FormatBytes(format)) * size_t(Mixer_FormatChannels(format)) * size_t(updateSize);
        blockBuffer = static_cast<uint8_t*>(LX_ALLOC(bytes));
    }
    clockStart = now;
    clockStarted = true;
}

int32_t ALCdevice_null::MixDue(int64_t now)
{
    if (!clockStarted) BeginClock(now);
    if (updateSize <= 0 || frequency <= 0) return 0;
    int64_t due = (now - clockStart) * frequency / 1000000;
    int32_t blocks = 0;
    while (due >= updateSize) {
        Mixer_Mix(this, blockBuffer, uint32_t(updateSize));
        Mixer_AdvanceSources(this, uint32_t(updateSize));
        clockStart += int64_t(uint64_t(updateSize) * 1000000u / uint32_t(frequency));
        due -= updateSize;
        ++blocks;
    }
    return blocks;
}
