#pragma once
// Games run inside the test's own process as the player runs them: a manifest
// packed into a data file with lxpack, then the real start-up on that file
// with the test's compiled code. After the start each Mainloop_Process is one
// frame, with no waiting between frames. For the end-to-end tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"

class CInstance;

// A new folder under /tmp for one game's files, named after the prefix; the
// off-screen video and the dummy audio drivers unless others are asked for.
std::filesystem::path RunnerGame_Folder(const std::string& prefix);

// Writes the manifest text as game.json into the folder and packs it into
// data.win beside it: the data file's path, or empty when lxpack refused (it
// says why on stderr).
std::string RunnerGame_Pack(const std::filesystem::path& folder, const std::string& manifest);

// Points the save area of the next game started in this process at `folder`
// ($XDG_DATA_HOME, which the game reads when it first needs the area); that
// game's end (RunnerGame_End) puts the variable back as it was before the
// first such call, so a later test meets the environment it started with.
void RunnerGame_SetSaveArea(const std::filesystem::path& folder);

// Starts the data file under the command-line name with the filler's compiled
// code; false when the start-up failed (Runner_StartFailure says why).
bool RunnerGame_Start(const std::string& dataPath, const char* name, CompiledCodeFiller filler);

// Ends the started game as the player ends it after its last frame: the game
// end (the last room and its world torn down), then the shutdown that frees
// every module's records, so a sanitizer run finds nothing held at exit; the
// save area's variable is put back (RunnerGame_SetSaveArea).
void RunnerGame_End();

// Ends a started game once: at End(), or when the test's scope closes, also
// after a failed assertion has left the test early. Made right after a
// successful start.
class CRunnerGameEnd {
public:
    CRunnerGameEnd() = default;
    CRunnerGameEnd(const CRunnerGameEnd&) = delete;
    CRunnerGameEnd& operator=(const CRunnerGameEnd&) = delete;
    ~CRunnerGameEnd() { End(); }
    void End()
    {
        if (m_ended) return;
        m_ended = true;
        RunnerGame_End();
    }

private:
    bool m_ended = false;
};

// Describes a test's compiled code: its own variables (as many global as
// instance ones), the name tables the loader binds, and the routines of the
// table up to its entry without a name; the game data comes from the file.
void RunnerGame_Describe(CompiledCodeDescriptor* d, int32_t ownVariables, CompiledNameRef* variables,
                         CompiledNameRef* functions, const CompiledFunctionEntry* routines);

// Calls a built-in as compiled code does, through its bound reference, with
// `self` as both instances; the arguments are freed. The result is the
// caller's to free.
RValue RunnerGame_CallValue(CInstance* self, CompiledNameRef* function, std::vector<RValue> args);
// The same, answering the result's number.
double RunnerGame_Call(CInstance* self, CompiledNameRef* function, std::vector<RValue> args);
