#include "platform/Platform_Threads.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

bool Threads_Start(void* (*entry)(void*), void* argument, int priority, void** handle, int* error)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (priority == THREAD_PRIORITY_TIME_CRITICAL) {
        sched_param sp{};
        sp.sched_priority = sched_get_priority_max(SCHED_FIFO);
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
        pthread_attr_setschedparam(&attr, &sp);
    }
    pthread_t tid;
    int rc = pthread_create(&tid, &attr, entry, argument);
    if (rc == EPERM && priority == THREAD_PRIORITY_TIME_CRITICAL) {
        pthread_attr_destroy(&attr);
        pthread_attr_init(&attr);
        rc = pthread_create(&tid, &attr, entry, argument);
    }
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        if (error) *error = rc;
        return false;
    }
    *handle = reinterpret_cast<void*>(tid);
    return true;
}

int Threads_Join(void* handle) { return pthread_join(reinterpret_cast<pthread_t>(handle), nullptr); }

void Threads_LowerCurrentPriority()
{
    // Five steps below what the thread runs at now, so a game started with a
    // raised nice value still lowers its worker instead of raising it.
    const id_t self = (id_t)gettid();
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, self);
    if (current == -1 && errno != 0) return;
    setpriority(PRIO_PROCESS, self, current + 5 > 19 ? 19 : current + 5);
}

void Threads_SetProcessNice(int nice) { setpriority(PRIO_PROCESS, 0, nice); }
