#pragma once
// Threads of the operating system: starting and joining them with a
// priority, the priority of the running thread and of the whole process, and
// whether the process has ever had a second thread.
#include <cstdint>

#if defined(__GLIBC__) || defined(__linux__)
#include <sys/single_threaded.h>
#define LX_HAVE_SINGLE_THREADED 1
#endif

// Thread priorities as the engine names them.
enum ThreadPriority { THREAD_PRIORITY_BELOW_NORMAL = 0, THREAD_PRIORITY_NORMAL = 1, THREAD_PRIORITY_TIME_CRITICAL = 2 };

// Starts entry(argument) on a new thread. A time-critical thread gets
// real-time scheduling when the process has the right, the default policy
// otherwise. False with the system's error code when no thread can be made.
bool Threads_Start(void* (*entry)(void*), void* argument, int priority, void** handle, int* error);
// Waits for the thread to end; 0, or the system's error code.
int Threads_Join(void* handle);
// Lowers the running thread below normal (the scheduler keeps a nice value
// per thread).
void Threads_LowerCurrentPriority();
// Sets the nice value of the whole process; raising the priority needs a
// privilege the player may not have, and the request is then left as it was.
void Threads_SetProcessNice(int nice);

// True while the process has had only one thread: shared counts may then be
// changed without locked instructions.
inline bool Threads_SingleThreaded()
{
#if defined(LX_HAVE_SINGLE_THREADED)
    return __libc_single_threaded != 0;
#else
    return false;
#endif
}
