#pragma once
// Games packed with lxpack from a manifest and run in this process through
// the real start-up and frame loop without a screen (the off-screen video and
// dummy audio drivers): packing, starting with the test's compiled code,
// calling built-ins as that code does, running frames, and finding the files
// a game saves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Code_Builtin.h"
#include "runtime/RValue.h"
#include "shell/Mainloop.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_StartUp.h"
#include "support/Png_Files.h"
#include "support/Runner_Game.h"
#include "support/Values.h"

namespace packedgame {

namespace fs = std::filesystem;

// Writes the manifest as game.json in `dir` and packs it into data.win there;
// the save area goes below `dir` too. The data file's path, empty on failure.
inline std::string Pack(const fs::path& dir, const std::string& manifest)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    RunnerGame_SetSaveArea(dir / "save");
    return RunnerGame_Pack(dir, manifest);
}

// Starts the packed game with the test's code; the start-up's failure text,
// empty when it started.
inline std::string Start(const std::string& name, const std::string& data, CompiledCodeFiller fill)
{
    if (RunnerGame_Start(data, name.c_str(), fill)) return {};
    return Runner_StartFailure() ? Runner_StartFailure() : "start-up failed";
}

using testvalue::Real;

inline RValue Text(const char* text) { return testvalue::Str(text); }

inline double Call(CInstance* self, CompiledNameRef* function, std::vector<RValue> args)
{
    return RunnerGame_Call(self, function, std::move(args));
}

inline void RunFrames(int n)
{
    for (int i = 0; i < n; ++i) Mainloop_Process();
}

// The first file of that name below `dir` (the save area's folder is named
// after the game), empty when there is none.
inline fs::path FindFile(const fs::path& dir, const char* name)
{
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.path().filename() == name) return entry.path();
    return {};
}

}  // namespace packedgame
