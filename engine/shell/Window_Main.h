#pragma once
// The game window.

bool Window_Create(int width, int height);
void Window_Destroy();
bool Window_Exists();
