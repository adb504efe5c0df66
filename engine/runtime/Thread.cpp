#include "runtime/Thread.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <time.h>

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
    if (self->m_priority == 0) setpriority(PRIO_PROCESS, (id_t)gettid(), 5);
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

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (priority == 2) {
        // Time-critical: real-time scheduling when the process has the right,
        // otherwise the default policy (fallback below).
        sched_param sp{};
        sp.sched_priority = sched_get_priority_max(SCHED_FIFO);
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
        pthread_attr_setschedparam(&attr, &sp);
    }
    pthread_t tid;
    int rc = pthread_create(&tid, &attr, &Thread::EntryPoint, this);
    if (rc == EPERM && priority == 2) {
        pthread_attr_destroy(&attr);
        pthread_attr_init(&attr);
        rc = pthread_create(&tid, &attr, &Thread::EntryPoint, this);
    }
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        m_lastError = rc;
        m_running = false;
        return false;
    }
    m_handle = reinterpret_cast<void*>(tid);
    return true;
}

int32_t Thread::Join()
{
    if (!m_handle) return -1;
    pthread_t tid = reinterpret_cast<pthread_t>(m_handle);
    int rc = pthread_join(tid, nullptr);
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

void Platform_Sleep(int milliseconds)
{
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    timespec ts{milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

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
