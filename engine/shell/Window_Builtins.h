#pragma once
// The window_ built-ins over the shell's window operations (Window_Main.h):
// size, position, caption, colour, cursor, full screen, the mouse in window
// and room coordinates, the visible parts of a rectangle per display, and the
// rows that have fixed answers or no effect here. The rows are the graphics
// family's (their places are in its table); the shell hands the routines over
// with its hooks.

void Window_InstallBuiltins();
