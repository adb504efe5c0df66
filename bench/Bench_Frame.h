#pragma once
// Frame benchmarks of a whole game: starts the game of a data file built in
// memory through the real start-up path (command line, loader, first room) on
// the SDL offscreen driver with frame pacing off, then times frames of the
// real main loop, split into the step and the draw (the room draw plus the end
// of the frame that puts it in the window).
#include <cstdint>
#include <string>
#include <vector>

struct CompiledCodeDescriptor;

// Starts the game once per process; later calls answer the first outcome.
// `why` names the failure.
bool BenchFrame_Start(const std::vector<uint8_t>& data, void (*fillCode)(CompiledCodeDescriptor*), int warmUpFrames,
                      std::string& why);

// Clears the drawn time; the caller then runs frames with BenchFrame_Run.
void BenchFrame_ResetDraw();
// Seconds spent drawing since the last reset, by the wall clock and in the
// calling thread's processor time.
double BenchFrame_DrawSeconds();
double BenchFrame_DrawCpuSeconds();
// One frame of the main loop; false once the game stopped running.
bool BenchFrame_Run();
// Wall-clock seconds of a steady clock.
double BenchFrame_Now();
// Processor seconds of the calling thread: the step's own cost, steady on a
// loaded machine where the wall clock is not.
double BenchFrame_ThreadCpu();
