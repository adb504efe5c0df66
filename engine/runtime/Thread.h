#pragma once
// Thin thread object. The owner stops a thread by setting the stop flag under
// the stop lock, joining, then deleting the object.
#include <cstdint>

class Mutex;

class Thread {
public:
    typedef int32_t (*EntryRoutine)(Thread* thread);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // priority: 0 below normal, 1 normal, 2 time-critical; any other value
    // keeps the default. Returns false (with LastError set) when the system
    // refuses to create the thread.
    bool Start(EntryRoutine entry, void* userData, const char* name, int priority);
    int32_t Join();

    // Stops the thread the way every owner does: flag under the lock, join.
    void RequestStopAndJoin();
    bool StopRequested();

    static bool SetTlsValue(int slot, intptr_t value);

    void* m_handle = nullptr;   // native thread handle, null when not started
    int32_t m_lastError = 0;
    volatile bool m_stop = false;
    volatile bool m_running = false;
    bool m_reserved = false;
    void* m_userData = nullptr;
    EntryRoutine m_entry = nullptr;
    Mutex* m_stopLock = nullptr;  // "TermMutex"
    int32_t m_result = 0;
    int m_priority = 1;

private:
    static void* EntryPoint(void* self);
};

// Main-thread mark kept in thread-local storage: the start-up stores 1 on the
// main thread; every Thread clears it for itself.
int Thread_AllocMainThreadSlot();
bool Thread_IsMarkedMain();
void Thread_ClearMainMark();

void Platform_Sleep(int milliseconds);
// UTF-8 value of an environment variable as a new manager block, or null.
char* Platform_GetEnvironmentVariable(const char* name);
bool Platform_ConvertsVertexData();
