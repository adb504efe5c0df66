#include "shell/Runner_Messages.h"

#include <thread>

#include "platform/Platform_Events.h"
#include "shell/Runner_State.h"
#include "shell/Window_Main.h"
#include "runtime/Profiler.h"

namespace {
std::thread::id s_mainThread;
bool s_mainThreadKnown = false;

void OnQuit()
{
    g_Running = 0;
    g_QuitReceived = true;
}
}  // namespace

void Runner_RecordMainThread()
{
    s_mainThread = std::this_thread::get_id();
    s_mainThreadKnown = true;
}

bool Runner_IsMainThread() { return s_mainThreadKnown && s_mainThread == std::this_thread::get_id(); }

void ProcessMessages()
{
    ProfileScope marker(kProfile_ProcessMessages);
    if (!Runner_IsMainThread()) return;
    PlatformEvent ev;
    while (Platform_PollEvent(&ev)) {
        if (ev.type == PLATFORM_EVENT_QUIT) {
            OnQuit();
            return;
        }
        Window_HandleEvent(&ev);
    }
}
