#include "net/Debug_Thread.h"

#include "library/debug/Debug_Output.h"
#include "net/Debug_Link.h"
#include "net/Debug_State.h"
#include "net/Network_Server.h"
#include "platform/Platform_Threads.h"
#include "platform/Platform_Time.h"
#include "runtime/Mutex.h"
#include "runtime/Profiler.h"
#include "runtime/vm/VM_Debug.h"

namespace {
struct DebugThread {
    void* handle = nullptr;
    Mutex term{"TermMutex"};
    bool stop = false;
};
DebugThread* s_thread = nullptr;

bool StopAsked(DebugThread* t)
{
    MutexLock lock(t->term);
    return t->stop;
}

void* DebuggerThreadProc(void* argument)
{
    auto* t = static_cast<DebugThread*>(argument);
    for (;;) {
        if (trServer* server = Debug_State().server) server->Poll();
        if (StopAsked(t)) return nullptr;
        Time_SleepMs(16);
    }
}
}  // namespace

void Debug_StartThread()
{
    Profiler::SetPaused(true);
    if (s_thread) return;
    VM_DebugState().forcedBreak = false;
    auto* t = new DebugThread();
    int error = 0;
    if (!Threads_Start(DebuggerThreadProc, t, THREAD_PRIORITY_NORMAL, &t->handle, &error)) {
        delete t;
        return;
    }
    s_thread = t;
}

void Debug_StopThread()
{
    Profiler::SetPaused(false);
    if (!s_thread) return;
    {
        MutexLock lock(s_thread->term);
        s_thread->stop = true;
    }
    Threads_Join(s_thread->handle);
    delete s_thread;
    s_thread = nullptr;
}

bool Debug_ThreadRunning() { return s_thread != nullptr; }

CDebugDialogScope::CDebugDialogScope(bool announce)
{
    if (!Debug_IsConnected()) return;
    if (announce) DebugOutput_QueueForDebugger(1, "Show modal dialog");
    Debug_StartThread();
    m_started = true;
}

CDebugDialogScope::~CDebugDialogScope()
{
    if (m_started) Debug_StopThread();
}
