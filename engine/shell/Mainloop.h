#pragma once
// The frame loop.

void Mainloop_Process();
