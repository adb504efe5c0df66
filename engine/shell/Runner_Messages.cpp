#include "shell/Runner_Messages.h"

#include <SDL.h>
#include <pthread.h>

#include "shell/Runner_State.h"
#include "shell/Window_Main.h"

namespace {
pthread_t s_mainThread;
bool s_mainThreadKnown = false;
// A quit posted while no event queue exists (no window yet) waits here for
// the next pump.
bool s_quitPending = false;

void OnQuit()
{
    g_Running = 0;
    g_QuitReceived = true;
}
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
    if (s_quitPending) {
        s_quitPending = false;
        OnQuit();
        return;
    }
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) {
            OnQuit();
            return;
        }
        Window_HandleEvent(&ev);
    }
}

void Runner_PostQuit()
{
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        if (SDL_PushEvent(&ev) == 1) return;
    }
    s_quitPending = true;
}
