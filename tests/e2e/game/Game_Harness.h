#pragma once
// Runs the game for the end-to-end tests: each run forks a child that runs
// the real entry (Runner_Main) on build/data.win with the game's compiled
// code, off screen and with the dummy audio driver, in a fresh folder that is
// its working folder and save area. Frame hooks inject key presses, save
// frames through the screen_save built-in, write probes and end the run after
// a frame bound. The parent collects the output, the exit code, the probe
// lines and the saved frames.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gameharness {

// A key (virtual key code) going down or up in frame `frame` (2 or later):
// queued as a window event at the end of the frame before, it is read by the
// frame's step.
struct KeyInput {
    int frame;
    int virtualKey;
    bool down;
};

struct Plan {
    int lastFrame = 1;                 // the run ends after this frame
    std::vector<KeyInput> keys;
    std::vector<int> saveFrames;       // saved as frame_<n>.png in the run's folder
    std::vector<std::string> arguments;  // extra command-line words
    // Called in the child at the end of every frame (after its step and
    // draw, before it is shown): writes probe lines with Probe().
    std::function<void(int frame)> probe;
    double seconds = 60;               // the child is killed after this
};

// A probe line, written from a plan's probe callback.
void Probe(const std::string& line);
// Saves the drawn frame as the save-area file `name` (from a probe callback).
void SaveScreen(const std::string& name);

struct Result {
    int exitCode = -1;
    bool ended = false;                // false: killed at the time bound
    std::string out;                   // what the child printed
    std::vector<std::string> probes;   // in order; each frame starts with "frame <n> room <r>"
    std::filesystem::path folder;      // the run's folder (frames, saves)
    // The probe lines of one frame, without the frame's first line.
    std::vector<std::string> At(int frame) const;
};

Result Run(const Plan& plan);

// The names of the committed file of names the engine does not register yet.
std::vector<std::string> PinnedUnboundNames();

}  // namespace gameharness
