#include "runtime/Thread.h"

#include <cstdlib>
#include <cstring>

#include "platform/Platform_Threads.h"
#include "platform/Platform_Time.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"

namespace {
thread_local intptr_t t_mainMark = 0;
}

Thread::Thread() : m_stopLock(new Mutex("TermMutex")) {}

Thread::~Thread()
{
    if (m_handle) {
        // A thread object destroyed before its owner joined: join now rather
        // than leave a running thread pointing at freed memory.
        RequestStopAndJoin();
    }
    delete m_stopLock;
}

void* Thread::EntryPoint(void* p)
{
    Thread* self = static_cast<Thread*>(p);
    Thread_ClearMainMark();
    // Below normal: Linux keeps a nice value per thread.
    if (self->m_priority == 0) Threads_LowerCurrentPriority();
    self->m_result = self->m_entry ? self->m_entry(self) : 0;
    self->m_running = false;
    return nullptr;
}

bool Thread::Start(EntryRoutine entry, void* userData, const char* /*name*/, int priority)
{
    m_entry = entry;
    m_userData = userData;
    m_priority = priority;
    m_running = true;

    // Time-critical: real-time scheduling when the process has the right,
    // otherwise the default policy.
    int error = 0;
    if (!Threads_Start(&Thread::EntryPoint, this, priority, &m_handle, &error)) {
        m_handle = nullptr;
        m_lastError = error;
        m_running = false;
        return false;
    }
    return true;
}

int32_t Thread::Join()
{
    if (!m_handle) return -1;
    int rc = Threads_Join(m_handle);
    m_handle = nullptr;
    return rc;
}

void Thread::RequestStopAndJoin()
{
    m_stopLock->Lock();
    m_stop = true;
    m_stopLock->Unlock();
    Join();
}

bool Thread::StopRequested()
{
    m_stopLock->Lock();
    bool s = m_stop;
    m_stopLock->Unlock();
    return s;
}

bool Thread::SetTlsValue(int /*slot*/, intptr_t value)
{
    t_mainMark = value;
    return true;
}

int Thread_AllocMainThreadSlot() { return 0; }
bool Thread_IsMarkedMain() { return t_mainMark == 1; }
void Thread_ClearMainMark() { t_mainMark = 0; }

void Platform_Sleep(int milliseconds) { Time_SleepMs(milliseconds); }

char* Platform_GetEnvironmentVariable(const char* name)
{
    if (!name) return nullptr;
    const char* v = getenv(name);
    if (!v) return nullptr;
    size_t n = strlen(v);
    char* out = static_cast<char*>(MemoryManager::Alloc(n + 1, __FILE__, __LINE__, true));
    if (out) memcpy(out, v, n);
    return out;
}

bool Platform_ConvertsVertexData() { return false; }
