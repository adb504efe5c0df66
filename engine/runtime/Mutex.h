#pragma once
// Re-entrant lock used by every shared table of the engine. The name given to
// the constructor only documents the lock ("MemoryManagerMutex", "HttpMutex").
#include <mutex>

class Mutex {
public:
    explicit Mutex(const char* name = nullptr);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Makes the lock in place; global locks are made this way on first use.
    void Init(const char* name);
    // Inline: the allocator takes this lock on every request.
    bool Lock()
    {
        m_cs->lock();
        return true;
    }
    void Unlock() { m_cs->unlock(); }

private:
    std::recursive_mutex* m_cs = nullptr;
};

// Scope guard over a Mutex (the lock is re-entrant, so nesting is fine).
class MutexLock {
public:
    explicit MutexLock(Mutex& m) : m_m(m) { m_m.Lock(); }
    ~MutexLock() { m_m.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_m;
};
