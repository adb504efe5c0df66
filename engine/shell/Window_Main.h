#pragma once
// The game window.

bool Window_Create(int width, int height);
void Window_Destroy();
bool Window_Exists();

union SDL_Event;
// The window procedure: one event of the window's queue.
void Window_HandleEvent(const SDL_Event* ev);
