#pragma once
// The presented-frame log: with LUDAXIS_FRAME_LOG naming a file, the time of
// every frame the window is given (after its swap), one line of monotonic
// microseconds each, so a program watching the game can tell the frame
// times a player sees. Off (nothing opened, nothing written) without it.
// Called once a frame has been presented. The time written is the system's
// monotonic clock (not the game's own, which starts at zero), so that
// another process can set it beside its own readings. Beside it on the line,
// the processor time the calling (main) thread has used, in microseconds: a
// late frame whose main thread ran for most of it was made late by the
// game's own work, one whose main thread mostly waited was made late by the
// rasteriser, the window system or the machine.
void FrameLog_Presented();
