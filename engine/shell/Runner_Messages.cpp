#include "shell/Runner_Messages.h"

#include <pthread.h>

namespace {
pthread_t s_mainThread;
bool s_mainThreadKnown = false;
}  // namespace

void Runner_RecordMainThread()
{
    s_mainThread = pthread_self();
    s_mainThreadKnown = true;
}

bool Runner_IsMainThread() { return s_mainThreadKnown && pthread_equal(s_mainThread, pthread_self()); }

void ProcessMessages()
{
    if (!Runner_IsMainThread()) return;
}

void Runner_PostQuit() {}
