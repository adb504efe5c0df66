#include "shell/Window_Main.h"

// LX_PENDING: game window, not built yet.
bool Window_Create(int width, int height)
{
    (void)width; (void)height; return false;
}

// LX_PENDING: game window, not built yet.
void Window_Destroy()
{
}

// LX_PENDING: game window, not built yet.
bool Window_Exists()
{
    return false;
}

// LX_PENDING: game window, not built yet.
void Window_HandleEvent(const SDL_Event* ev)
{
    (void)ev;
}
