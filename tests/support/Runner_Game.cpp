#include "support/Runner_Game.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "datafile/Manifest.h"
#include "platform/Platform_Paths.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Error_Report.h"
#include "runtime/Script_Frame.h"
#include "shell/Mainloop.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_Step.h"
#include "shell/Runner_State.h"

std::filesystem::path RunnerGame_Folder(const std::string& prefix)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

namespace {
// $XDG_DATA_HOME as it was before a game's save area replaced it (an empty
// inner value: it was not set); empty while no game has replaced it.
std::optional<std::optional<std::string>> s_keptDataHome;

void RestoreSaveArea()
{
    if (!s_keptDataHome) return;
    if (*s_keptDataHome)
        setenv("XDG_DATA_HOME", (*s_keptDataHome)->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    s_keptDataHome.reset();
}
}  // namespace

void RunnerGame_SetSaveArea(const std::filesystem::path& folder)
{
    if (!s_keptDataHome) {
        const char* was = getenv("XDG_DATA_HOME");
        s_keptDataHome = was ? std::optional<std::string>(was) : std::nullopt;
    }
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

std::string RunnerGame_Pack(const std::filesystem::path& folder, const std::string& manifest)
{
    const std::string manifestPath = (folder / "game.json").string(), data = (folder / "data.win").string();
    { std::ofstream(manifestPath) << manifest; }
    const char* argv[] = {"lxpack", manifestPath.c_str(), data.c_str()};
    return Lxpack_Run(3, const_cast<char**>(argv), stdout, stderr) == 0 ? data : std::string();
}

bool RunnerGame_Start(const std::string& dataPath, const char* name, CompiledCodeFiller filler)
{
    CompiledCode_SetFiller(filler);
    Runner_RecordMainThread();
    // A game run earlier in this process kept its save folder: this one makes
    // its own from its name and the environment.
    Paths_Reset();
    const std::string line = std::string(name) + " -game " + dataPath;
    Runner_SetCommandLine(line.c_str());
    Runner_ParseCommandLine(Runner_GetCommandLine());
    Paths_SetGamePath(dataPath.c_str());
    Error_SetHeadless(true);
    Runner_InitSubsystems();
    if (!Runner_StartUp()) return false;
    Mainloop_Hooks().wait = nullptr;
    return true;
}

void RunnerGame_End()
{
    EndGame();
    Runner_Finish();
    Runner_Shutdown();
    Runner_FinalCleanup();
    RestoreSaveArea();
}

void RunnerGame_Describe(CompiledCodeDescriptor* d, int32_t ownVariables, CompiledNameRef* variables,
                         CompiledNameRef* functions, const CompiledFunctionEntry* routines)
{
    intptr_t count = 0;
    while (routines[count].name) ++count;
    d->gameData = nullptr;
    d->gameDataSize = 0;
    d->globalVariableCount = ownVariables;
    d->instanceVariableCount = ownVariables;
    d->functionCount = count;
    d->variableRefs = variables;
    d->functionRefs = functions;
    d->functions = routines;
    d->frameHead = &g_ScriptFrameHead;
}

RValue RunnerGame_CallValue(CInstance* self, CompiledNameRef* function, std::vector<RValue> args)
{
    RValue result;
    RValue_InitUnset(&result);
    std::vector<RValue*> list;
    for (RValue& a : args) list.push_back(&a);
    list.push_back(nullptr);
    VM_CallBuiltinRef(self, self, &result, static_cast<int>(args.size()), function, list.data());
    for (RValue& a : args) RValue_Free(&a);
    return result;
}

double RunnerGame_Call(CInstance* self, CompiledNameRef* function, std::vector<RValue> args)
{
    RValue result = RunnerGame_CallValue(self, function, std::move(args));
    const double v = result.val;
    RValue_Release(&result);
    return v;
}
